/*
 * Drains SDL's event queue on each call and puts what the game understands into the Input queue,
 * in the order it arrived. Mouse buttons and motion become pointer events whose positions go back
 * through the camera to window pixels. Key presses pass through a lookup from SDL scancodes to the
 * game's own keys, and window and quit events map one to one. Events with no mapping are dropped.
 */
#include "platform/input/SdlEvents.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <SDL.h>
#include <optional>

namespace {
// Matches scancodes, which name a key's place on the keyboard, so the layout in use makes no
// difference. Shift only matters for Tab. An empty result tells PumpSdlEvents to ignore the key.
std::optional<Key> GameKey(SDL_Scancode code, bool shift) {
    switch (code) {
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Select;
    case SDL_SCANCODE_TAB:
        return shift ? Key::BackTab : Key::Tab;
    case SDL_SCANCODE_F11:
        return Key::Fullscreen;
    default:
        break;
    }
    // SDL numbers the scancodes 1 to 9 in a row, so the distance from 1 picks the key:
    // SDL_SCANCODE_3 is 2 past SDL_SCANCODE_1 and gives Number1 + 2. This needs Key to list its
    // number keys in the same unbroken order. SDL places 0 after 9, so it falls outside the range.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Number1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Number1) + (code - SDL_SCANCODE_KP_1));
    return std::nullopt;
}

// Holding an arrow moves on; holding any other key acts once.
bool IsArrow(Key k) {
    return k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down;
}
} // namespace

void PumpSdlEvents(Input& input, const Camera& camera) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // With a logical size set, SDL already reports mouse positions in logical pixels (touches
    // arrive as the mouse too); the queue takes window pixels.
    const auto screen = [&](int x, int y) {
        return camera.CanvasToScreen({static_cast<float>(x), static_cast<float>(y)});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            input.Inject(InputKind::Quit);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.Inject(InputKind::PointerDown, screen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.Inject(InputKind::PointerUp, screen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // The motion state holds the buttons that are down; moving without the left one is
            // hovering and queues nothing.
            if (e.motion.state & SDL_BUTTON_LMASK)
                input.Inject(InputKind::PointerDrag, screen(e.motion.x, e.motion.y));
            break;
        case SDL_KEYDOWN:
            // AC_BACK is how SDL reports Android's back button. Both keys are handled before
            // GameKey, and auto-repeat is dropped so that holding one goes back a single step.
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                if (!e.key.repeat) input.Inject(InputKind::Back);
            } else if (auto key = GameKey(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                       key && (!e.key.repeat || IsArrow(*key))) {
                input.InjectKey(*key);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                input.Inject(InputKind::Pause);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                input.Inject(InputKind::Resume);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                input.Inject(InputKind::FocusGained);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                input.Inject(InputKind::FocusLost);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}
