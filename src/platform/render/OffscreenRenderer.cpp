/*
 * Creates a surface in memory and a software renderer that draws into it, then hands the renderer
 * to the base class with Attach. If either cannot be made, the surface stays null, and reading a
 * pixel or saving checks for that.
 */
#include "platform/render/OffscreenRenderer.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_image.h>

OffscreenRenderer::OffscreenRenderer(int width, int height, bool withAlpha) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                             withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        Log::Error(std::string("cannot make the offscreen picture: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        Log::Error(std::string("cannot draw offscreen: ") + SDL_GetError());
        // Freed and cleared here so that Valid reports false and the destructor does not free it
        // again.
        SDL_FreeSurface(surface);
        surface = nullptr;
        return;
    }
    Attach(r, surface->format->format);
}

OffscreenRenderer::~OffscreenRenderer() {
    SDL_Renderer* r = Sdl();
    Release();
    // The software renderer draws into the surface, so it is destroyed before the surface is
    // freed.
    if (r) SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
}

OffscreenRenderer::Rgba OffscreenRenderer::PixelAt(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {};
    // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
    // before indexing 32-bit pixels.
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(p, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

bool OffscreenRenderer::SavePng(const std::filesystem::path& path) {
    if (!surface) return false;
    std::error_code ec;
    // The error code is not checked: if the folder is missing, the save below fails and logs it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (IMG_SavePNG(surface, path.string().c_str()) != 0) {
        Log::Error("cannot write " + path.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}
