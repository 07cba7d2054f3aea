/*
 * Passes each address to one replaceable function held for the whole process, and logs the address
 * when no function is set or the function returns false.
 */
#include "platform/services/AddressOpener.h"

#include "platform/Log.h"

#include <SDL.h>
#include <string>

namespace {
std::function<bool(std::string_view)>& Opener() {
    static std::function<bool(std::string_view)> opener;
    return opener;
}
} // namespace

namespace AddressOpener {
bool Open(std::string_view address) {
    if (!Opener()) {
        Log::Info("no address opener: " + std::string(address));
        return false;
    }
    if (Opener()(address)) return true;
    Log::Error("could not open " + std::string(address));
    return false;
}

void UseDesktop() {
    // SDL_OpenURL needs a null-terminated string, which a view does not promise, hence the copy.
    Set([](std::string_view address) { return SDL_OpenURL(std::string(address).c_str()) == 0; });
}

void Set(std::function<bool(std::string_view)> opener) {
    Opener() = std::move(opener);
}
} // namespace AddressOpener
