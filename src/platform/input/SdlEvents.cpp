#include "platform/input/SdlEvents.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <SDL.h>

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
            if (e.motion.state & SDL_BUTTON_LMASK)
                input.Inject(InputKind::PointerDrag, screen(e.motion.x, e.motion.y));
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                input.Inject(InputKind::Back);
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
