#pragma once

#include <functional>
#include <string_view>

// Opens an address (a web page) outside the game. A run without a window has no opener: the
// address is only logged. The game with a window uses the desktop's own opener.
namespace AddressOpener {
// False when nothing could open it.
bool Open(std::string_view address);
// From now on the desktop's opener (its web browser) opens addresses.
void UseDesktop();
// Tests: `opener` takes the addresses instead; empty: none again.
void Set(std::function<bool(std::string_view)> opener);
} // namespace AddressOpener
