#include "platform/render/SdlRenderer.h"

#include "platform/Log.h"
#include "platform/MediaLibraries.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>

SdlRenderer::~SdlRenderer() {
    Close();
}

namespace {
constexpr int MinWidth = 270;
constexpr int MinHeight = 480;

// Whether a good part of the rectangle lies on one of the displays.
bool OnSomeDisplay(const SDL_Rect& r) {
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect bounds{};
        SDL_Rect overlap{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&r, &bounds, &overlap) &&
            overlap.w >= MinWidth / 2 && overlap.h >= MinHeight / 4)
            return true;
    }
    return false;
}

// Whether the machine has a graphics device to draw with. Without one, a GL driver rasterises on
// the processor, several times slower for this flat scene than SDL's own drawing, and it loads a
// shader compiler of some 50 MB besides.
// Events after which what the window shows is not the kept picture any more.
int RedrawOnEvent(void* self, SDL_Event* e) {
    bool lost = e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET;
    if (e->type == SDL_WINDOWEVENT) switch (e->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            lost = true;
            break;
        default:
            break;
        }
    if (lost) static_cast<SdlRenderer*>(self)->RedrawWhole();
    return 0;
}

bool HasGraphicsDevice() {
#ifdef __linux__
    std::error_code ec;
    return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}
} // namespace

bool SdlRenderer::Open(std::string_view title, const WindowPlacement& p) {
    if (p.width < MinWidth || p.height < MinHeight) return Open(title);
    if (!Open(title, p.width, p.height)) return false;
    if (OnSomeDisplay({p.x, p.y, p.width, p.height})) SDL_SetWindowPosition(window, p.x, p.y);
    windowed = Placement();
    if (p.fullscreen) ToggleFullscreen();
    return true;
}

void SdlRenderer::Present(std::span<const PixelRect> changed) {
    if (!software || !window || changed.empty()) {
        SdlBackedRenderer::Present(changed);
        return;
    }
    // The software renderer draws into the window's own surface: only what changed goes to the
    // display, not the whole window each frame.
    shown.clear();
    for (const PixelRect& r : changed)
        shown.push_back({r.x, r.y, r.w, r.h});
    SDL_RenderFlush(Sdl());
    if (SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) != 0)
        SdlBackedRenderer::Present({});
}

void SdlRenderer::ToggleFullscreen() {
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) windowed = Placement();
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    RedrawWhole();
}

WindowPlacement SdlRenderer::Placement() const {
    if (!window) return {};
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        WindowPlacement p = windowed;
        p.fullscreen = true;
        return p;
    }
    WindowPlacement p;
    SDL_GetWindowPosition(window, &p.x, &p.y);
    SDL_GetWindowSize(window, &p.width, &p.height);
    return p;
}

bool SdlRenderer::Open(std::string_view title, int width, int height) {
    Close();
    // The game takes no typed text, so X11's input method needs no compose table: without this it
    // parses the locale's half-megabyte table before the window opens. One set by the player wins.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // The first frame draws text and SVG art: their libraries load while the display answers.
    MediaLibraries::OpenAhead({MediaLibrary::Text, MediaLibrary::Svg});
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    videoStarted = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Set in the environment, either of these wins over the choice made here.
    if (!HasGraphicsDevice()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The window's pixels then go to the display as they are, not through GL again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const std::string t(title);
    window = SDL_CreateWindow(t.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(window, MinWidth, MinHeight);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    software = false;
    if (!r) {
        Log::Info(std::string("no hardware rendering (") + SDL_GetError() + "), drawing in software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!r) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0) {
        Log::Info(std::string("rendering with ") + info.name);
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    Attach(r, SDL_GetWindowPixelFormat(window));
    SDL_AddEventWatch(RedrawOnEvent, this);
    watching = true;
    return true;
}

Vec2 SdlRenderer::WindowSize() const {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::Close() {
    if (watching) SDL_DelEventWatch(RedrawOnEvent, this);
    watching = false;
    SDL_Renderer* r = Sdl();
    Release();
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}
