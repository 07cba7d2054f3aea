/*
 * Draws the renderer's primitives with SDL and, when it keeps the last picture, redraws just the
 * rectangles that changed. The calls run BeginRecording, the walk of the scene, EndRecording,
 * BeginFrame, DrawRecorded, EndFrame. The walk hashes the primitives into `damage` and stores them
 * in KeptFrame; EndRecording then chooses a whole or a partial frame and finds, for each changed
 * rectangle, the first primitive that still shows. Without a recording, primitives go straight to
 * the output. `pass` tells the shared methods which of these is going on, and SdlTextureCache owns
 * the textures and fonts they draw with.
 */
#include "platform/render/SdlBackedRenderer.h"

#include "platform/Log.h"
#include "platform/render/AssetRoot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <librsvg/rsvg.h>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Upper bound for each side of an SVG raster; a picture shown larger than this is scaled up from
// it when drawn.
constexpr int MaxRasterSize = 2048;
// Applied to pictures and to texts separately: a map with no more entries than this is not
// searched for old ones.
constexpr size_t CacheSoftLimit = 400;
// Counted in calls of the cache's EndFrame, so frames that were recorded but not drawn do not age
// an entry.
constexpr std::int64_t EvictAfterFrames = 120;
// Pictures at least this big (output pixels) are stretched once for the frames that redraw parts of them.
constexpr int StretchOnceArea = 32 * 32;
// Pixels of the pictures so stretched that are kept, the last used first (16 MB).
constexpr std::int64_t StretchedKeptPixels = 4 << 20;
constexpr Color Magenta{1, 0, 1, 1};
// The settled layers are drawn when changed frames in a row (at first SettleAfterFrames) left at
// least this many primitives alone.
constexpr size_t SettledPrimitivesAtLeast = 16;
// Settled layers used for fewer frames than this double the wait for the next, up to the most.
constexpr int SettledFramesWorthIt = 32;
// Where the doubling of settleAfter stops: from 200 it goes to 256, not to 400.
constexpr int SettleAfterFramesAtMost = 256;
// Length of the run of changed frames needed before layers that are already settled are drawn
// again with more primitives in them.
constexpr int RiseAfterFrames = 256;

// Clamps first, so colours outside 0 to 1 cannot wrap around in the byte; 0.5 gives 127.5, which
// rounds to 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Pixel sizes step by a quarter octave, so a picture that is scaled by a tween reuses a few
// rasterisations instead of making one per frame.
int SizeBucket(float pixels) {
    // Clamping to at least 1 keeps the logarithm from going negative or undefined for sizes of
    // zero or less.
    const float n = std::clamp(pixels, 1.0f, static_cast<float>(MaxRasterSize));
    // Rounds up to the next quarter octave, so the raster is not smaller than the drawn size below
    // the limit. For 100 pixels, 4 * log2 is about 26.6, which becomes 27, and 2^(27/4) is about
    // 107.6, so the bucket is 108; sizes from 91 to 107 share it. The small subtractions keep
    // rounding noise from pushing an exact size such as 64 one step up.
    const float steps = std::ceil(4.0f * std::log2(n) - 1e-4f);
    return std::clamp(static_cast<int>(std::ceil(std::exp2(steps / 4.0f) - 1e-3f)), 1, MaxRasterSize);
}

// Goes by the last four characters, whatever their case. Just the path's letters are lowered, so
// the literal has to stay in lower case, and the length check makes sure that four characters are
// there to compare.
bool IsSvg(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view ext = path.substr(path.size() - 4);
    return std::equal(ext.begin(), ext.end(), ".svg",
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A picture at one raster size (0 x 0 for pictures drawn at their own size). The keys are looked
// up every frame through views, so a lookup makes no string.
template <typename Text> struct ImageKeyOf {
    Text path;
    int w = 0;
    int h = 0;
};
using ImageKey = ImageKeyOf<std::string>;
// Compares the sizes before the paths, so strings are read only between keys of equal size.
// `is_transparent` lets find() take a key that holds a string_view; both kinds of key must order
// alike.
struct ImageKeyLess {
    using is_transparent = void;
    template <typename A, typename B> bool operator()(const ImageKeyOf<A>& a, const ImageKeyOf<B>& b) const {
        return std::tie(a.w, a.h) != std::tie(b.w, b.h) ? std::tie(a.w, a.h) < std::tie(b.w, b.h)
                                                        : std::string_view(a.path) < std::string_view(b.path);
    }
};

// A text in one look: size, weight, colour, wrapping and alignment.
template <typename Text> struct TextKeyOf {
    Text text;
    int pixelSize = 0;
    bool bold = false;
    // Carries no alpha: texts are rendered at full strength and faded when drawn, so a fading text
    // keeps using one texture.
    Uint32 rgb = 0;
    int wrapPixels = 0;
    TextAlign align = TextAlign::Center;
    // Ties every field but the text itself. A field added to the key has to be added here too, or
    // two looks would share one texture.
    [[nodiscard]] auto Look() const { return std::tie(pixelSize, bold, rgb, wrapPixels, align); }
};
using TextKey = TextKeyOf<std::string>;
struct TextKeyLess {
    using is_transparent = void;
    template <typename A, typename B> bool operator()(const TextKeyOf<A>& a, const TextKeyOf<B>& b) const {
        return a.Look() != b.Look() ? a.Look() < b.Look()
                                    : std::string_view(a.text) < std::string_view(b.text);
    }
};

// The rectangle of two triangles a b c, a c d going round an upright rectangle from its top
// left, as FillRect and DrawImageQuad make them.
template <typename Point>
std::optional<Rect> UprightRect(std::span<const Point> t, Vec2 (*at)(const Point&)) {
    if (t.size() != 6) return std::nullopt;
    const Vec2 a = at(t[0]), b = at(t[1]), c = at(t[2]), d = at(t[5]);
    // The second triangle must repeat corners a and c exactly; the comparisons are exact because
    // the shapes copy the same corner values into both triangles.
    if (at(t[3]) != a || at(t[4]) != c) return std::nullopt;
    // Refuses slanted, mirrored and empty shapes, since b must lie right of a and d below it.
    // Corners (10,20), (40,20), (40,60), (10,60) give the rectangle 10, 20, 30 x 40.
    if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x || b.x <= a.x || d.y <= a.y) return std::nullopt;
    return Rect{a.x, a.y, b.x - a.x, d.y - a.y};
}
std::optional<Rect> UprightRect(std::span<const Vec2> t) {
    return UprightRect<Vec2>(t, [](const Vec2& p) { return p; });
}

// Whether the triangles are the two of an upright, unflipped picture: such a picture is a plain
// copy, much cheaper than triangles for the software renderer.
std::optional<SDL_FRect> UprightQuad(std::span<const TexVertex> t) {
    if (t.size() != 6) return std::nullopt;
    // The texture corners that go with a b c, a c d when the whole picture is shown unturned. Any
    // other mapping, such as a part of the picture, has to be drawn as triangles.
    const Vec2 uv[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < 6; ++i)
        if (t[i].uv != uv[i]) return std::nullopt;
    const auto r = UprightRect<TexVertex>(t, [](const TexVertex& v) { return v.position; });
    if (!r) return std::nullopt;
    return SDL_FRect{r->x, r->y, r->w, r->h};
}

// Whether every pixel of a 32-bit surface has full alpha.
bool Opaque(SDL_Surface* s) {
    // When in doubt the answer is false, which costs only speed: the picture is then blended and
    // hides nothing. A wrong true would drop primitives that still show through it.
    if (SDL_HasColorKey(s)) return false;
    if (s->format->Amask == 0) return true;
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) return false;
    }
    return true;
}

// Prefers the font among the assets and falls back to the system's folder. The fallback is not
// checked here; a font that cannot be opened is reported by SdlTextureCache::Font.
std::filesystem::path FontPath(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    auto own = AssetPath(std::string("fonts/") + file);
    // With an error code, exists() reports trouble as false instead of throwing, and the fallback
    // is taken.
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
}

// cairo keeps colours multiplied by alpha; SDL blends straight colours.
void Unpremultiply(unsigned char* data, int w, int h, int stride) {
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            // Alpha 0 would divide by zero, and at 255 the stored colour is already the straight
            // one.
            if (a == 0 || a == 255) continue;
            // Divides by alpha with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128
            // = 128. The minimum keeps a channel from spilling into its neighbour when the result
            // is above 255.
            const auto un = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
        }
    }
}
} // namespace

// A texture with its size in pixels, owned by the cache. Entries sit in std::map nodes, which do
// not move when others are added, so pointers to them hold until Evict erases the entry.
struct SdlTextureEntry {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    // The cache's frame number at the last lookup; Evict measures age from it.
    std::int64_t lastUsed = 0;
    bool opaque = false; // every pixel has full alpha
};

// Owns what is costly to make: rasterised pictures and texts, their stretched copies, SVG handles
// and fonts. Lookups mark an entry as used in the current frame, and EndFrame drops old ones once
// a map has grown past its limit. It must be destroyed before the SDL renderer and before
// TTF_Quit, because its destructor still destroys textures and closes fonts.
class SdlTextureCache {
  public:
    using Entry = SdlTextureEntry;

    explicit SdlTextureCache(SDL_Renderer* r) : sdl(r) {}
    ~SdlTextureCache() {
        for (auto& st : stretched)
            SDL_DestroyTexture(st.texture);
        for (auto& [k, e] : images)
            if (e.texture) SDL_DestroyTexture(e.texture);
        for (auto& [k, e] : texts)
            if (e.texture) SDL_DestroyTexture(e.texture);
        for (auto& [k, h] : svgs)
            if (h) g_object_unref(h);
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
    }
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Null when the picture cannot be had (logged once per path).
    const Entry* Image(std::string_view path, Vec2 pixelSize) {
        // The slot is only a hint, so path and size are compared in full before it is believed:
        // other text may lie at the same address later, and two lookups may share a slot.
        Recent& last = recent[RecentSlot(path, pixelSize)];
        if (last.entry && last.pixelSize == pixelSize && *last.path == path) return Touch(*last.entry);
        const bool svg = IsSvg(path);
        // Only vector pictures get a key per size bucket. Other pictures have one texture, under 0
        // x 0, whatever size they are shown at.
        const ImageKeyOf<std::string_view> key{path, svg ? SizeBucket(pixelSize.x) : 0,
                                               svg ? SizeBucket(pixelSize.y) : 0};
        if (auto it = images.find(key); it != images.end()) {
            last = {&it->first.path, pixelSize, &it->second};
            return Touch(it->second);
        }
        // Failures are remembered by path and not by size, so a picture that failed once is not
        // read again from disk each frame.
        if (missing.contains(path)) return nullptr;
        int w = key.w, h = key.h;
        bool opaque = false;
        // RasteriseSvg draws at exactly the bucket size it is given, while LoadPicture writes the
        // file's own size into w and h.
        SDL_Texture* tex = svg ? RasteriseSvg(path, w, h, opaque) : LoadPicture(path, w, h, opaque);
        if (!tex) {
            missing.emplace(path);
            return nullptr;
        }
        auto& e = images[ImageKey{std::string(path), key.w, key.h}];
        // Stored under the key's size but holding the texture's own: for a loaded file the key
        // says 0 x 0 and the entry its real width and height.
        e = {tex, w, h, frame, opaque};
        return &e;
    }

    const Entry* Text(std::string_view text, int pixelSize, bool bold, Color color, int wrapPixels,
                      TextAlign align) {
        if (text.empty() || pixelSize <= 0) return nullptr;
        const SDL_Color c = ToSdl(color);
        const TextKeyOf<std::string_view> key{
            text,       pixelSize, bold, static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b,
            wrapPixels, align};
        // Found through a view of the caller's text; a string is made only further down, when the
        // text has to be rendered.
        if (auto it = texts.find(key); it != texts.end()) return Touch(it->second);
        TTF_Font* font = Font(pixelSize, bold);
        if (!font) return nullptr;
        const std::string s(text);
        SDL_Surface* surface = nullptr;
        // Rendered at full alpha whatever the colour's alpha is, as that is not part of the key;
        // SdlBackedRenderer::Text applies it to the texture.
        const SDL_Color opaque{c.r, c.g, c.b, 255};
        if (wrapPixels > 0) {
            // The alignment is a setting of the font, which is shared by all texts of its size and
            // weight, so it is set before each wrapped rendering.
            TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                          : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_CENTER);
            surface =
                TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), opaque, static_cast<Uint32>(wrapPixels));
        } else {
            surface = TTF_RenderUTF8_Blended(font, s.c_str(), opaque);
        }
        if (!surface) {
            LogOnce("text", "cannot render text \"" + s + "\": " + TTF_GetError());
            return nullptr;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, surface);
        // The size is read before the surface is freed, and is needed later to place and scale the
        // text.
        const int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        auto& e = texts[TextKey{s, key.pixelSize, key.bold, key.rgb, key.wrapPixels, key.align}];
        e = {tex, w, h, frame};
        return &e;
    }

    // Ends the age step of the cache. It may destroy textures, so it must come after the frame's
    // last draw, when no kept primitive points at an entry any more.
    void EndFrame() {
        ++frame;
        Evict(images);
        Evict(texts);
    }

    [[nodiscard]] size_t Count() const { return images.size() + texts.size(); }

    // A picture stretched to one size, pixel for pixel what a copy at that size draws; the few
    // last used are kept.
    struct Stretched {
        SDL_Texture* source = nullptr;
        int w = 0;
        int h = 0;
        SDL_Texture* texture = nullptr;
        std::int64_t lastUsed = 0;
    };
    // A linear search is enough, as the pixel budget keeps the list short. A hit counts as use and
    // protects the copy from being the oldest.
    SDL_Texture* FindStretched(SDL_Texture* source, int w, int h) {
        for (auto& st : stretched)
            if (st.source == source && st.w == w && st.h == h) {
                st.lastUsed = frame;
                return st.texture;
            }
        return nullptr;
    }
    // Takes ownership of `texture`. The budget is 4,194,304 pixels, so four copies of 1024 x 1024
    // fit and a fifth pushes out the one used longest ago. A copy larger than the whole budget is
    // still kept, alone, because the loop ends on an empty list.
    void KeepStretched(SDL_Texture* source, int w, int h, SDL_Texture* texture) {
        while (!stretched.empty() && keptPixels + std::int64_t{w} * h > StretchedKeptPixels) {
            auto oldest =
                std::min_element(stretched.begin(), stretched.end(),
                                 [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
            keptPixels -= std::int64_t{oldest->w} * oldest->h;
            SDL_DestroyTexture(oldest->texture);
            stretched.erase(oldest);
        }
        keptPixels += std::int64_t{w} * h;
        stretched.push_back({source, w, h, texture, frame});
    }

    // The vertices of the shape being drawn, kept so that a draw allocates nothing.
    std::vector<SDL_Vertex> vertices;

  private:
    // The last lookup of a picture at a pixel size: a frame asks for the same few hundred through
    // the same strings, and the map compares paths all the way down.
    struct Recent {
        // Points at the key inside the map's node and so lives exactly as long as `entry`; Evict
        // clears both before it erases nodes.
        const std::string* path = nullptr;
        Vec2 pixelSize{};
        Entry* entry = nullptr;
    };
    static constexpr size_t RecentSlots = 512;
    // Mixes the address and length of the path with the raw bits of the size, without reading the
    // characters. The same text at another address may land in another slot, which costs only a
    // search of the map.
    static size_t RecentSlot(std::string_view path, Vec2 pixelSize) {
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, &pixelSize.x, sizeof x);
        std::memcpy(&y, &pixelSize.y, sizeof y);
        const auto at = reinterpret_cast<std::uintptr_t>(path.data());
        return static_cast<size_t>(((at >> 3) ^ path.size() ^ x * 0x9e3779b1u ^ y * 0x85ebca6bu) %
                                   RecentSlots);
    }

    const Entry* Touch(Entry& e) {
        e.lastUsed = frame;
        return &e;
    }

    template <typename Map> void Evict(Map& entries) {
        if (entries.size() <= CacheSoftLimit) return;
        // Has to happen before entries are erased, since the slots hold bare pointers into the
        // map. All slots are cleared, and they fill again with the next lookups.
        recent.fill({});
        std::erase_if(entries, [this](auto& kv) {
            // An entry last used in frame 10 stays through frame 129 and goes at 130.
            if (frame - kv.second.lastUsed < EvictAfterFrames) return false;
            Forget(kv.second.texture);
            SDL_DestroyTexture(kv.second.texture);
            return true;
        });
    }

    // Drops the stretched copies of a texture about to be destroyed. They are found by the
    // source's address, so a later texture created at that address would otherwise be drawn with
    // the old picture.
    void Forget(SDL_Texture* source) {
        std::erase_if(stretched, [this, source](const Stretched& st) {
            if (st.source != source) return false;
            keptPixels -= std::int64_t{st.w} * st.h;
            SDL_DestroyTexture(st.texture);
            return true;
        });
    }

    void LogOnce(const std::string& what, const std::string& line) {
        // The set remembers whole messages, so the same failure repeated every frame is logged
        // once while a different one still gets through.
        if (logged.insert(what + line).second) Log::Error(line);
    }

    TTF_Font* Font(int pixelSize, bool bold) {
        // Puts size and weight into one number: 12 regular is 24 and 12 bold is 25.
        const int key = pixelSize * 2 + (bold ? 1 : 0);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        const auto path = FontPath(bold);
        TTF_Font* f = TTF_OpenFont(path.string().c_str(), pixelSize);
        if (!f) LogOnce("font", "cannot open the font " + path.string() + ": " + TTF_GetError());
        // A null font is stored as well, so a font that cannot be opened is not tried again for
        // every text.
        fonts[key] = f;
        return f;
    }

    // Parses a file once for all its raster sizes. The handle belongs to `svgs`; a null one is
    // stored too, so a missing file is read and logged only once.
    RsvgHandle* SvgHandle(std::string_view path) {
        std::string key(path);
        if (auto it = svgs.find(key); it != svgs.end()) return it->second;
        GError* error = nullptr;
        const auto file = AssetPath(path);
        RsvgHandle* handle = rsvg_handle_new_from_file(file.string().c_str(), &error);
        if (!handle) {
            Log::Error("missing image " + key + ": " + (error ? error->message : "unreadable"));
            if (error) g_error_free(error);
        }
        svgs[key] = handle;
        return handle;
    }

    SDL_Texture* RasteriseSvg(std::string_view path, int w, int h, bool& opaque) {
        RsvgHandle* handle = SvgHandle(path);
        if (!handle) return nullptr;
        cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(cs);
        RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
        double iw = 0, ih = 0;
        // With a known size the picture is stretched to the box it is drawn in.
        if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) && iw > 0 && ih > 0) {
            // Width and height scale on their own, so the picture fills the box even if its shape
            // differs: 24 x 24 drawn at 108 x 54 is scaled by 4.5 and 2.25. The viewport then
            // stays in the picture's own units.
            cairo_scale(cr, w / iw, h / ih);
            viewport = {0, 0, iw, ih};
        }
        GError* error = nullptr;
        const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
        cairo_destroy(cr);
        // Cairo may hold back drawing; the pixels can be read directly only after the flush.
        cairo_surface_flush(cs);
        SDL_Texture* tex = nullptr;
        if (!ok) {
            Log::Error("cannot draw image " + std::string(path) + ": " +
                       (error ? error->message : "unknown error"));
            if (error) g_error_free(error);
        } else {
            unsigned char* data = cairo_image_surface_get_data(cs);
            const int stride = cairo_image_surface_get_stride(cs);
            Unpremultiply(data, w, h, stride);
            // Wraps cairo's memory without copying it, so the cairo surface is destroyed only
            // after the texture has taken the pixels. Both formats are 32-bit words with alpha in
            // the top byte.
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(data, w, h, 32, stride, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                tex = SDL_CreateTextureFromSurface(sdl, s);
                opaque = Opaque(s);
                SDL_FreeSurface(s);
            }
            if (tex) {
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            }
        }
        cairo_surface_destroy(cs);
        return tex;
    }

    // Writes the picture's own size to w and h and leaves them as they were when the file cannot
    // be loaded.
    SDL_Texture* LoadPicture(std::string_view path, int& w, int& h, bool& opaque) {
        const auto file = AssetPath(path);
        SDL_Surface* s = IMG_Load(file.string().c_str());
        if (!s) {
            Log::Error("missing image " + std::string(path) + ": " + IMG_GetError());
            return nullptr;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, s);
        w = s->w;
        h = s->h;
        opaque = Opaque(s);
        SDL_FreeSurface(s);
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        return tex;
    }

    SDL_Renderer* sdl;
    std::vector<Stretched> stretched;
    std::int64_t keptPixels = 0;
    std::map<ImageKey, Entry, ImageKeyLess> images;
    std::array<Recent, RecentSlots> recent{};
    std::map<TextKey, Entry, TextKeyLess> texts;
    std::map<std::string, RsvgHandle*> svgs;
    std::map<int, TTF_Font*> fonts;
    std::set<std::string, std::less<>> missing;
    std::set<std::string> logged;
    std::int64_t frame = 0;
};

// The primitives of a frame as its recording walk met them, each with what its drawing needs,
// so that the drawing pass need not walk the scene again. Kept from frame to frame, so that
// recording allocates nothing once the game ran.
struct SdlBackedRenderer::KeptFrame {
    // Clips are kept in the same list as the drawing, so that a replay sets each one just before
    // the primitives it held for.
    enum class Kind : std::uint8_t { Clip, Fill, Picture, Text };
    struct Primitive {
        Kind kind = Kind::Fill;
        bool clipped = false; // for a clip: whether there is one
        int index = 0;        // its number in the frame's drawing order
        // A range in `points` for fills or in `vertices` for pictures. Positions are stored
        // instead of pointers because those vectors may move while the walk adds to them.
        std::uint32_t first = 0;
        std::uint32_t count = 0; // of its points or vertices
        std::uint32_t chars = 0;
        std::uint32_t length = 0; // of its picture's path
        Color color{};
        Vec2 pixelSize{};
        Rect bounds{}; // or the clip
        // Known from the start for texts. For pictures it stays null until Covers looks the
        // texture up; otherwise Picture does so when it draws.
        const SdlTextureEntry* texture = nullptr;
    };
    std::vector<Primitive> primitives;
    std::vector<Vec2> points;
    std::vector<TexVertex> vertices;
    std::string chars;

    void Clear() {
        primitives.clear();
        points.clear();
        vertices.clear();
        chars.clear();
    }
    void KeepClip(const std::optional<Rect>& clip) {
        primitives.push_back(
            {.kind = Kind::Clip, .clipped = clip.has_value(), .bounds = clip.value_or(Rect{})});
    }
    void KeepFill(int index, std::span<const Vec2> triangles, Color color, const Rect& bounds) {
        primitives.push_back({.kind = Kind::Fill,
                              .index = index,
                              .first = static_cast<std::uint32_t>(points.size()),
                              .count = static_cast<std::uint32_t>(triangles.size()),
                              .color = color,
                              .bounds = bounds});
        points.insert(points.end(), triangles.begin(), triangles.end());
    }
    void KeepPicture(int index, std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize,
                     Color tint, const Rect& bounds, const SdlTextureEntry* texture) {
        primitives.push_back({.kind = Kind::Picture,
                              .index = index,
                              .first = static_cast<std::uint32_t>(vertices.size()),
                              .count = static_cast<std::uint32_t>(triangles.size()),
                              .chars = static_cast<std::uint32_t>(chars.size()),
                              .length = static_cast<std::uint32_t>(image.size()),
                              .color = tint,
                              .pixelSize = pixelSize,
                              .bounds = bounds,
                              .texture = texture});
        vertices.insert(vertices.end(), triangles.begin(), triangles.end());
        chars.append(image);
    }
    // The texture already has the text's colour, so only the alpha is kept, on white. The entry
    // must live until the replay, which holds because entries are evicted only at the end of a
    // frame.
    void KeepText(int index, const SdlTextureEntry& texture, const Rect& bounds, float alpha) {
        primitives.push_back({.kind = Kind::Text,
                              .index = index,
                              .color = {1, 1, 1, alpha},
                              .bounds = bounds,
                              .texture = &texture});
    }
    // The view points into `chars` and is good only while nothing is appended, that is, after the
    // recording walk.
    [[nodiscard]] std::string_view Path(const Primitive& p) const {
        return std::string_view(chars).substr(p.chars, p.length);
    }
    [[nodiscard]] std::span<const Vec2> Points(const Primitive& p) const {
        return std::span(points).subspan(p.first, p.count);
    }
    [[nodiscard]] std::span<const TexVertex> Vertices(const Primitive& p) const {
        return std::span(vertices).subspan(p.first, p.count);
    }
};

SdlBackedRenderer::SdlBackedRenderer() : kept(std::make_unique<KeptFrame>()) {}

SdlBackedRenderer::~SdlBackedRenderer() {
    Release();
}

// Takes over a renderer without owning it; null only detaches the old one. `outputFormat` is the
// pixel format wanted for the kept pictures.
void SdlBackedRenderer::Attach(SDL_Renderer* renderer, std::uint32_t outputFormat) {
    Release();
    sdl = renderer;
    pictureFormat =
        outputFormat == SDL_PIXELFORMAT_UNKNOWN ? std::uint32_t{SDL_PIXELFORMAT_ARGB8888} : outputFormat;
    if (!sdl) return;
    if (TTF_Init() != 0) Log::Error(std::string("cannot start text drawing: ") + TTF_GetError());
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(LogicalWidth), static_cast<int>(LogicalHeight));
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    cache = std::make_unique<SdlTextureCache>(sdl);
    // No picture of this renderer exists yet, so the next recorded frame has to be drawn whole.
    damage.Invalidate();
    // A software renderer draws into a surface that holds its pixels from frame to frame; a GL
    // back buffer holds nothing certain after it was presented.
    SDL_RendererInfo info{};
    outputKeepsPixels = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlBackedRenderer::Release() {
    if (!sdl) return;
    // Textures and fonts go first: they need the renderer and the text library, which is shut down
    // just after.
    FreePictures();
    cache.reset();
    TTF_Quit();
    sdl = nullptr;
}

void SdlBackedRenderer::SetKeepsPicture(bool keep) {
    keepsPicture = keep;
    if (!keep) FreePictures();
    damage.Invalidate();
}

bool SdlBackedRenderer::MakePictures(int w, int h) {
    // The usual case: the pictures fit the output and keep their pixels. Another size discards
    // them all and makes the next frame a whole one.
    if (picture && scratch && w == pictureW && h == pictureH) return true;
    FreePictures();
    damage.Invalidate();
    // An output without area cannot be recorded; BeginRecording then returns false and the frame
    // is drawn directly.
    if (w <= 0 || h <= 0) return false;
    const auto make = [this, w, h] {
        SDL_Texture* t = SDL_CreateTexture(sdl, pictureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        // The output's own format may not be possible for a target texture, so ARGB8888 is tried
        // second.
        if (!t) t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t) {
            // These pictures replace what they are copied onto, pixel for pixel, so neither
            // blending nor filtering may touch them.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
        return t;
    };
    picture = make();
    scratch = make();
    if (!picture || !scratch) {
        // Without target pictures every frame is drawn whole, straight to the output.
        Log::Info(std::string("cannot keep the last frame (") + SDL_GetError() +
                  "), drawing every frame whole");
        // Also frees the one picture that may have been made. With keepsPicture off, later frames
        // do not try again until SetKeepsPicture turns it on.
        FreePictures();
        keepsPicture = false;
        return false;
    }
    pictureW = w;
    pictureH = h;
    return true;
}

void SdlBackedRenderer::FreePictures() {
    if (picture) SDL_DestroyTexture(picture);
    if (scratch) SDL_DestroyTexture(scratch);
    if (settled) SDL_DestroyTexture(settled);
    picture = scratch = settled = nullptr;
    pictureW = pictureH = 0;
    settledCount = 0;
    lastHashes.clear();
}

Vec2 SdlBackedRenderer::OutputSize() const {
    // Asked for by every primitive; a frame keeps the size it began with.
    if (pass != Pass::Direct) return frameOutput;
    int w = 0, h = 0;
    if (sdl) SDL_GetRendererOutputSize(sdl, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Turns logical pixels into output pixels, rounded outward, so that no changed pixel is missed.
// With an output of 1280 x 1920 the scale is 2 and the left margin 100: the rectangle 10, 20, 30 x
// 40 becomes 118, 38, 64 x 84.
PixelRect SdlBackedRenderer::ToPixels(const Rect& r) const {
    if (r.Empty()) return {};
    const Vec2 out = OutputSize();
    const float s = OutputScale();
    const float ox = (out.x - LogicalWidth * s) * 0.5f, oy = (out.y - LogicalHeight * s) * 0.5f;
    // Two pixels more on each side hold the rounding of the letterbox and of filtered edges.
    const int l = static_cast<int>(std::floor(r.x * s + ox)) - 2;
    const int t = static_cast<int>(std::floor(r.y * s + oy)) - 2;
    const int rt = static_cast<int>(std::ceil(r.Right() * s + ox)) + 2;
    const int b = static_cast<int>(std::ceil(r.Bottom() * s + oy)) + 2;
    return {l, t, rt - l, b - t};
}

// The way back, rounded outward again and to whole logical pixels. In the same 1280 x 1920 output,
// 118, 38, 64 x 84 becomes 8, 18, 34 x 44, which holds the 10, 20, 30 x 40 it came from.
Rect SdlBackedRenderer::ToLogical(const PixelRect& r) const {
    const Vec2 out = OutputSize();
    const float s = OutputScale();
    const float ox = (out.x - LogicalWidth * s) * 0.5f, oy = (out.y - LogicalHeight * s) * 0.5f;
    const float l = std::floor((static_cast<float>(r.x) - ox) / s) - 1;
    const float t = std::floor((static_cast<float>(r.y) - oy) / s) - 1;
    const float rt = std::ceil((static_cast<float>(r.Right()) - ox) / s) + 1;
    const float b = std::ceil((static_cast<float>(r.Bottom()) - oy) / s) + 1;
    return {l, t, rt - l, b - t};
}

bool SdlBackedRenderer::BeginRecording() {
    if (!sdl || !keepsPicture) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    // Comes before damage.Begin, because new pictures invalidate the damage and that has to be
    // known when the frame begins.
    if (!MakePictures(w, h)) return false;
    damage.Begin(w, h);
    frameOutput = {static_cast<float>(w), static_cast<float>(h)};
    pass = Pass::Record;
    primitive = 0;
    covers.clear();
    kept->Clear();
    // Last frame's hashes move aside for SettleLayers to compare with, and the older vector is
    // emptied for reuse.
    std::swap(hashes, lastHashes);
    hashes.clear();
    return true;
}

bool SdlBackedRenderer::EndRecording() {
    redraw = damage.Finish();
    if (redraw.empty()) {
        pass = Pass::Direct;
        kept->Clear();
        return false;
    }
    // Set before the layers are settled, as SettleLayers asks whether the frame is whole.
    pass = damage.Whole() ? Pass::Whole : Pass::Partial;
    SettleLayers();
    // Done before the target is chosen, since it switches the render target itself, and before the
    // loop, which reads the new settledCount.
    if (settleNow) DrawSettledLayers();
    // The last opaque primitive that covers a changed rectangle hides all drawn there before it.
    firstShown.assign(redraw.size(), 0);
    fromSettled.assign(redraw.size(), false);
    for (size_t i = 0; i < redraw.size(); ++i) {
        for (auto& cover : covers)
            if (Covers(cover, redraw[i])) firstShown[i] = std::max(firstShown[i], cover.primitive);
        // Settled layers help only where they reach further than the cover. With 40 settled
        // primitives, a rectangle covered by number 12 starts from the settled picture at 40,
        // while one covered by number 55 starts at 55 and needs no copy. So no rectangle starts
        // below settledCount in a partial frame.
        if (pass == Pass::Partial && settledCount > static_cast<size_t>(firstShown[i])) {
            fromSettled[i] = true;
            firstShown[i] = static_cast<int>(settledCount);
        }
    }
    // A target picture of the output's size, letterboxed as the output is, gets the same pixels.
    SDL_SetRenderTarget(sdl, pass == Pass::Whole ? picture : scratch);
    // SDL drops the letterbox when a texture becomes the target, so it is set again after the
    // switch.
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(LogicalWidth), static_cast<int>(LogicalHeight));
    return true;
}

// The counterpart of ToPixels, rounded inward: only pixels sure to be filled may count as covered.
// At 1280 x 1920 the rectangle 10, 20, 30 x 40 gives 121, 41, 58 x 78. Shapes too thin for this
// get size 0.
PixelRect SdlBackedRenderer::InnerPixels(const Rect& r) const {
    const float s = OutputScale();
    const float ox = (frameOutput.x - LogicalWidth * s) * 0.5f,
                oy = (frameOutput.y - LogicalHeight * s) * 0.5f;
    // A pixel more on each side keeps out the rounding of where a copy or a fill ends.
    const int l = static_cast<int>(std::ceil(r.x * s + ox)) + 1;
    const int t = static_cast<int>(std::ceil(r.y * s + oy)) + 1;
    const int rt = static_cast<int>(std::floor(r.Right() * s + ox)) - 1;
    const int b = static_cast<int>(std::floor(r.Bottom() * s + oy)) - 1;
    return {l, t, std::max(0, rt - l), std::max(0, b - t)};
}

// One value for the first `count` primitives, so settled layers can be checked without keeping
// their list. `count` must not exceed the number of hashes.
std::uint64_t SdlBackedRenderer::PrefixHash(size_t count) const {
    PrimitiveHash h;
    h.Bytes(hashes.data(), count * sizeof(std::uint64_t));
    return h.Value();
}

void SdlBackedRenderer::SettleLayers() {
    settleNow = false;
    // The length of the common start of both lists. An index in `hashes` is a primitive's drawing
    // number, so everything below firstChange looks as it did in the last recorded frame.
    const size_t firstChange = static_cast<size_t>(
        std::mismatch(hashes.begin(), hashes.end(), lastHashes.begin(), lastHashes.end()).first -
        hashes.begin());
    // A whole frame may follow lost pictures: what was settled is drawn again.
    const bool gone =
        pass == Pass::Whole || hashes.size() < settledCount || PrefixHash(settledCount) != settledHash;
    // A changed primitive below settledCount makes the settled picture stale. If it served fewer
    // than 32 frames, the wait doubles, say from 100 to 200 and then to 256; after a longer life
    // it returns to the starting value.
    if (settledCount > 0 && gone) {
        // Layers that settle and change again soon cost more than they save: wait longer next time.
        settleAfter = settledFrames < SettledFramesWorthIt
                          ? std::min(settleAfter * 2, SettleAfterFramesAtMost)
                          : SettleAfterFrames;
        settledCount = 0;
        settlingFrames = 0;
    }
    if (settledCount > 0) ++settledFrames;
    // Settled layers are drawn again higher when the changes keep well above them.
    if (pass == Pass::Whole || firstChange < settledCount + SettledPrimitivesAtLeast) {
        settlingFrames = 0;
        return;
    }
    // Keeps the lowest change of the run: starts of 50, 47 and 60 settle 47 primitives, the part
    // that stayed alike in all of them.
    settling = settlingFrames == 0 ? firstChange : std::min(settling, firstChange);
    // Rising waits for a long run: a change that comes back now and then below it must be seen.
    if (++settlingFrames < (settledCount > 0 ? std::max(settleAfter, RiseAfterFrames) : settleAfter)) return;
    settlingFrames = 0;
    settleNow = true;
}

void SdlBackedRenderer::DrawSettledLayers() {
    if (!settled) {
        settled = SDL_CreateTexture(sdl, pictureFormat, SDL_TEXTUREACCESS_TARGET, pictureW, pictureH);
        // Without the texture the earlier count stays in force and the frame is drawn without new
        // layers.
        if (!settled) return;
        SDL_SetTextureBlendMode(settled, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(settled, SDL_ScaleModeNearest);
    }
    // Drawn as a whole frame is, up to the first primitive that changed of late.
    const Pass frame = pass;
    // Under Pass::Whole the replay ignores the changed rectangles, which limit drawing only in a
    // partial frame.
    pass = Pass::Whole;
    SDL_SetRenderTarget(sdl, settled);
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(LogicalWidth), static_cast<int>(LogicalHeight));
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    DrawKept(settling);
    SDL_RenderSetClipRect(sdl, nullptr);
    pass = frame;
    settledCount = settling;
    // Taken from this frame's hashes; later frames compare their own start with it to tell whether
    // the layers still hold.
    settledHash = PrefixHash(settling);
    settledFrames = 0;
    ++settledDrawn;
}

// Notes an area that the current primitive hides completely. `picture` is the place in the kept
// list of the picture whose opacity is still to be checked, or negative when the area is known to
// be opaque. Areas smaller than a tile in either direction are not noted.
void SdlBackedRenderer::RecordCover(const Rect& area, int picture) {
    // Nothing is drawn outside the logical screen, onto the letterbox.
    const Rect shown = area.Intersect({0, 0, LogicalWidth, LogicalHeight});
    const PixelRect pixels = InnerPixels(clip ? shown.Intersect(*clip) : shown);
    if (pixels.w >= FrameDamage::TileSize && pixels.h >= FrameDamage::TileSize)
        covers.push_back({current, pixels, picture});
}

// Tells whether the cover hides the whole rectangle, and stores what it learns about the picture
// in the cover, so the next rectangle does not ask again.
bool SdlBackedRenderer::Covers(Cover& cover, const PixelRect& rect) {
    if (cover.pixels.Intersect(rect) != rect) return false;
    if (cover.picture < 0) return true;
    // Looked up only now, for the few pictures that hold a changed rectangle whole.
    auto& p = kept->primitives[static_cast<size_t>(cover.picture)];
    // Kept in the primitive, so drawing it later needs no second lookup.
    if (!p.texture) p.texture = cache->Image(kept->Path(p), p.pixelSize);
    if (p.texture && p.texture->opaque) {
        cover.picture = -1;
        return true;
    }
    // An emptied area can hold no changed rectangle, so this see-through or missing picture is not
    // considered again.
    cover.pixels = {};
    return false;
}

// Enters the current primitive into the frame's hashes and damage. False means that the clip hides
// it and it need not be kept.
bool SdlBackedRenderer::Record(const PrimitiveHash& hash, const Rect& bounds) {
    const Rect shown = clip ? bounds.Intersect(*clip) : bounds;
    PrimitiveHash h = hash;
    // The clip is part of the hash, since the same shape under another clip leaves other pixels.
    if (clip) h.Add(*clip);
    // Hidden primitives get a 0 instead of being left out, so that positions in `hashes` stay
    // equal to drawing numbers.
    hashes.push_back(shown.Empty() ? 0 : h.Value());
    if (shown.Empty()) return false;
    damage.Add(h.Value(), ToPixels(shown));
    return true;
}

void SdlBackedRenderer::DrawRecorded() {
    DrawKept(std::numeric_limits<size_t>::max());
    // Lets go of the pointers to cache entries before EndFrame may evict them.
    kept->Clear();
}

void SdlBackedRenderer::DrawKept(size_t count) {
    using Kind = KeptFrame::Kind;
    for (const auto& p : kept->primitives) {
        // Numbers only grow along the list, so the first one out of range ends the replay. Clips
        // have no number of their own and must not be tested.
        if (p.kind != Kind::Clip && static_cast<size_t>(p.index) >= count) break;
        // Shown compares this number with the first one visible in each rectangle, so it has to be
        // set before the primitive is drawn.
        current = p.index;
        switch (p.kind) {
        case Kind::Clip:
            SetClip(p.clipped ? &p.bounds : nullptr);
            break;
        case Kind::Fill:
            Fill(kept->Points(p), p.color, p.bounds);
            break;
        case Kind::Picture:
            Picture(kept->Path(p), kept->Vertices(p), p.pixelSize, p.color, p.bounds, p.texture);
            break;
        case Kind::Text:
            Text(*p.texture, p.bounds, p.color.a);
            break;
        }
    }
}

// True when the current primitive is not hidden by a later cover in this changed rectangle and its
// box reaches into it. Useful only in a partial frame, when `firstShown` and `redraw` go together.
bool SdlBackedRenderer::Shown(size_t rect, const PixelRect& box) const {
    return current >= firstShown[rect] && redraw[rect].Overlaps(box);
}

bool SdlBackedRenderer::Redrawn(const Rect& bounds) const {
    if (pass != Pass::Partial) return true;
    const PixelRect box = ToPixels(clip ? bounds.Intersect(*clip) : bounds);
    if (box.Empty()) return false;
    for (size_t i = 0; i < redraw.size(); ++i)
        if (Shown(i, box)) return true;
    return false;
}

// Runs `draw` with the right clip set: once in a direct or whole frame, and in a partial one
// either once under the primitive's own clip or once for every changed rectangle it shows in.
// `draw` must therefore be repeatable. `exactUnderClip` says that cutting the primitive by a clip
// leaves its remaining pixels as they were.
template <typename Draw> void SdlBackedRenderer::Paint(const Rect& bounds, bool exactUnderClip, Draw&& draw) {
    if (pass != Pass::Partial) {
        draw();
        return;
    }
    if (!exactUnderClip) {
        // A stretched picture is sampled from other points of its texture when a clip cuts it, so
        // it is drawn under its own clip alone; what it draws outside the rectangles is not copied.
        if (Redrawn(bounds) && ApplyClip(std::nullopt)) draw();
        return;
    }
    const PixelRect box = ToPixels(clip ? bounds.Intersect(*clip) : bounds);
    if (box.Empty()) return;
    for (size_t i = 0; i < redraw.size(); ++i)
        if (Shown(i, box) && ApplyClip(ToLogical(redraw[i]))) draw();
}

// Sets SDL's clip to the current clip cut by `extra`. False means that the two do not meet; SDL's
// clip is then left as it was and the caller must not draw.
bool SdlBackedRenderer::ApplyClip(const std::optional<Rect>& extra) {
    const auto pixels = [](const Rect& c) {
        // Rounds outward to whole logical pixels: a clip from 10.4 to 20.2 becomes 10 to 21, a
        // width of 11.
        const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
        return SDL_Rect{x, y, static_cast<int>(std::ceil(c.Right())) - x,
                        static_cast<int>(std::ceil(c.Bottom())) - y};
    };
    if (!clip && !extra) {
        SDL_RenderSetClipRect(sdl, nullptr);
        return true;
    }
    SDL_Rect r = clip ? pixels(*clip) : pixels(*extra);
    if (clip && extra) {
        const SDL_Rect e = pixels(*extra);
        SDL_Rect both{};
        if (!SDL_IntersectRect(&r, &e, &both)) return false;
        r = both;
    }
    SDL_RenderSetClipRect(sdl, &r);
    return true;
}

// In a partial frame it prepares only the changed rectangles, by one of three ways: a copy of the
// settled layers, a clear, or nothing where a cover will paint every pixel. It relies on what
// EndRecording worked out and on the target it set.
void SdlBackedRenderer::BeginFrame(Color clear) {
    if (!sdl) return;
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
    if (pass != Pass::Partial) {
        SDL_RenderClear(sdl);
        return;
    }
    // What lies outside the changed rectangles is not copied from the scratch picture. They are
    // cleared in output pixels, so that the part of one on the letterbox is cleared too.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderSetLogicalSize(sdl, 0, 0);
    for (size_t i = 0; i < redraw.size(); ++i) {
        const SDL_Rect area{redraw[i].x, redraw[i].y, redraw[i].w, redraw[i].h};
        if (fromSettled[i])
            SDL_RenderCopy(sdl, settled, &area, &area);
        else if (firstShown[i] == 0)
            SDL_RenderFillRect(sdl, &area);
    }
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(LogicalWidth), static_cast<int>(LogicalHeight));
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

void SdlBackedRenderer::EndFrame() {
    if (!sdl) return;
    if (pass == Pass::Partial) {
        // Moves the finished rectangles from the scratch picture into the kept one, which then
        // holds the full frame again. Both have the output's size, so the rectangles serve as
        // source and destination.
        SDL_SetRenderTarget(sdl, picture);
        for (const PixelRect& r : redraw) {
            const SDL_Rect area{r.x, r.y, r.w, r.h};
            SDL_RenderCopy(sdl, scratch, &area, &area);
        }
    }
    if (pass == Pass::Partial || pass == Pass::Whole) {
        SDL_SetRenderTarget(sdl, nullptr);
        CopyToOutput();
    }
    // Read before `pass` is reset. An empty list for Present means that the whole output was
    // written.
    const bool partly = pass == Pass::Partial && outputKeepsPixels;
    pass = Pass::Direct;
    Present(partly ? std::span<const PixelRect>(redraw) : std::span<const PixelRect>());
    ++presented;
    // Last, because it may destroy textures that this frame has drawn with.
    cache->EndFrame();
}

void SdlBackedRenderer::Present(std::span<const PixelRect> /*changed*/) {
    SDL_RenderPresent(sdl);
}

void SdlBackedRenderer::CopyToOutput() {
    // Pixel for pixel: the kept picture already holds the letterbox.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderSetLogicalSize(sdl, 0, 0);
    // Copying only the rectangles is enough where the output still shows the previous frame;
    // elsewhere the full kept picture is copied.
    if (pass == Pass::Partial && outputKeepsPixels) {
        for (const PixelRect& r : redraw) {
            const SDL_Rect area{r.x, r.y, r.w, r.h};
            SDL_RenderCopy(sdl, picture, &area, &area);
        }
    } else {
        SDL_RenderCopy(sdl, picture, nullptr, nullptr);
    }
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(LogicalWidth), static_cast<int>(LogicalHeight));
}

namespace {
// Needs at least one point, as it starts from the first; the drawing methods return before this
// for fewer than three.
Rect BoundsOf(std::span<const Vec2> points) {
    float l = points[0].x, t = points[0].y, r = l, b = t;
    for (const Vec2& p : points) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}
Rect BoundsOf(std::span<const TexVertex> points) {
    float l = points[0].position.x, t = points[0].position.y, r = l, b = t;
    for (const TexVertex& p : points) {
        l = std::min(l, p.position.x);
        r = std::max(r, p.position.x);
        t = std::min(t, p.position.y);
        b = std::max(b, p.position.y);
    }
    return {l, t, r - l, b - t};
}
enum class PrimitiveKind { Fill, Picture, Text };
// The hash of one primitive: its kind, then what it draws, in this order.
template <typename... Parts> PrimitiveHash HashOf(PrimitiveKind kind, const Parts&... parts) {
    PrimitiveHash h;
    h.Add(kind);
    (h.Add(parts), ...);
    return h;
}
} // namespace

// Gives a copy of `source` already scaled to `at`, made on first use and owned by the cache, or
// null when the ordinary way must be taken. A copy that needs no scaling can be cut by any clip
// without its pixels shifting. It is meant for partial frames: making the copy ends with the
// scratch picture as the target.
SDL_Texture* SdlBackedRenderer::StretchedOnce(SDL_Texture* source, const SDL_Rect& at, const Rect& bounds) {
    // Only where the copy itself is not cut: by the output's edge, by its clip, or by a scale.
    if (OutputScale() != 1.0f || at.w * at.h < StretchOnceArea || at.x < 0 || at.y < 0 ||
        at.x + at.w > pictureW || at.y + at.h > pictureH)
        return nullptr;
    if (clip) {
        const Rect inside = clip->Intersect(bounds);
        if (inside.x > static_cast<float>(at.x) || inside.y > static_cast<float>(at.y) ||
            inside.Right() < static_cast<float>(at.x + at.w) ||
            inside.Bottom() < static_cast<float>(at.y + at.h))
            return nullptr;
    }
    if (SDL_Texture* kept = cache->FindStretched(source, at.w, at.h)) return kept;
    SDL_Texture* once =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
    if (!once) return nullptr;
    SDL_SetRenderTarget(sdl, once);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    // Blending is off and the tint is reset, so the copy receives the source's own colours and
    // alpha; tint and blending are applied when the copy is drawn.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const SDL_Rect all{0, 0, at.w, at.h};
    SDL_RenderCopy(sdl, source, nullptr, &all);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(once, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(once, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(sdl, scratch);
    SDL_RenderSetLogicalSize(sdl, static_cast<int>(LogicalWidth), static_cast<int>(LogicalHeight));
    cache->KeepStretched(source, at.w, at.h, once);
    return once;
}

// One texture pixel falls on one output pixel, so a clip cannot change how the picture is sampled.
bool SdlBackedRenderer::Unstretched(const SDL_FRect& dst, int w, int h) const {
    return OutputScale() == 1.0f && dst.w == static_cast<float>(w) && dst.h == static_cast<float>(h);
}

void SdlBackedRenderer::FillTriangles(std::span<const Vec2> triangles, Color color) {
    if (!sdl || clipEmpty || triangles.size() < 3 || color.a <= 0) return;
    // Numbered before Record decides, so a hidden primitive uses up a number just as it gets an
    // entry in `hashes`.
    current = primitive++;
    const Rect bounds = BoundsOf(triangles);
    if (pass == Pass::Record) {
        if (!Record(HashOf(PrimitiveKind::Fill, triangles, color), bounds)) return;
        if (color.a >= 1)
            if (const auto r = UprightRect(triangles)) RecordCover(*r);
        kept->KeepFill(current, triangles, color, bounds);
        return;
    }
    Fill(triangles, color, bounds);
}

void SdlBackedRenderer::Fill(std::span<const Vec2> triangles, Color color, const Rect& bounds) {
    if (!Redrawn(bounds)) return;
    const SDL_Color c = ToSdl(color);
    auto& v = cache->vertices;
    // Drops a trailing incomplete triangle: 8 points give 6 vertices.
    v.resize(triangles.size() / 3 * 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = {{triangles[i].x, triangles[i].y}, c, {0, 0}};
    // An opaque colour blended is the colour itself; a software renderer writes it much faster.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    // A flat colour samples no texture, so it may be cut by each changed rectangle.
    Paint(bounds, true,
          [&] { SDL_RenderGeometry(sdl, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0); });
    if (c.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

void SdlBackedRenderer::DrawImage(std::string_view image, std::span<const TexVertex> triangles,
                                  Vec2 pixelSize, Color tint) {
    if (!sdl || clipEmpty || triangles.size() < 3 || tint.a <= 0) return;
    current = primitive++;
    const Rect bounds = BoundsOf(triangles);
    if (pass == Pass::Record) {
        if (!Record(HashOf(PrimitiveKind::Picture, image, triangles, pixelSize, tint), bounds)) return;
        // A big upright picture at full strength hides what lies under it if it is opaque.
        if (const auto r = tint.a >= 1 ? UprightQuad(triangles) : std::nullopt)
            RecordCover({r->x, r->y, r->w, r->h}, static_cast<int>(kept->primitives.size()));
        // Must follow RecordCover, which was given the list's present size as the place this entry
        // is about to take.
        kept->KeepPicture(current, image, triangles, pixelSize, tint, bounds, nullptr);
        return;
    }
    Picture(image, triangles, pixelSize, tint, bounds, nullptr);
}

// Draws a picture in the cheapest way that leaves the same pixels: a stretched copy kept from
// before, a plain copy, or textured triangles for turned and partly shown pictures. `known` is the
// texture when it was already looked up, or null.
void SdlBackedRenderer::Picture(std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize,
                                Color tint, const Rect& bounds, const SdlTextureEntry* known) {
    if (!Redrawn(bounds)) return;
    const auto* e = known ? known : cache->Image(image, pixelSize);
    if (!e) {
        std::vector<Vec2> points(triangles.size());
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = triangles[i].position;
        Fill(points, WithAlpha(Magenta, tint.a), bounds);
        return;
    }
    const SDL_Color c = ToSdl(tint);
    if (const auto rect = UprightQuad(triangles)) {
        // An opaque picture at full strength covers what lies under it: a plain copy, no blending.
        const SDL_BlendMode blend = e->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (pass == Pass::Partial && !Unstretched(*rect, e->w, e->h)) {
            // Exactly what a stretched copy at this place draws: the same integer rectangle.
            const SDL_Rect at{static_cast<int>(rect->x), static_cast<int>(rect->y), static_cast<int>(rect->w),
                              static_cast<int>(rect->h)};
            if (SDL_Texture* once = StretchedOnce(e->texture, at, bounds)) {
                // Exact under a clip, because the copy has the size of `at` and is not scaled
                // again.
                Paint(bounds, true, [&] {
                    SDL_SetTextureBlendMode(once, blend);
                    SDL_SetTextureColorMod(once, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(once, c.a);
                    SDL_RenderCopy(sdl, once, nullptr, &at);
                });
                return;
            }
        }
        Paint(bounds, Unstretched(*rect, e->w, e->h), [&] {
            SDL_SetTextureBlendMode(e->texture, blend);
            SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(e->texture, c.a);
            SDL_RenderCopyF(sdl, e->texture, nullptr, &*rect);
        });
        return;
    }
    auto& v = cache->vertices;
    v.resize(triangles.size() / 3 * 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = {
            {triangles[i].position.x, triangles[i].position.y}, c, {triangles[i].uv.x, triangles[i].uv.y}};
    // The tint is in the vertices; what a copy left on the texture must not tint it again.
    Paint(bounds, false, [&] {
        SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(e->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(e->texture, 255);
        SDL_RenderGeometry(sdl, e->texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
    });
}

void SdlBackedRenderer::DrawText(std::string_view text, const TextStyle& style, const Rect& box) {
    if (!sdl || clipEmpty || style.color.a <= 0) return;
    const float scale = OutputScale();
    // Fonts are opened at output size so that letters stay sharp: size 18 at scale 1.5 uses 27
    // pixels. At least 1, since the cache refuses smaller sizes.
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(style.size) * scale)));
    const int wrap = style.wrap ? std::max(1, static_cast<int>(box.w * scale)) : 0;
    const auto* e = cache->Text(text, px, style.bold, style.color, wrap, style.align);
    if (!e) return;
    // Counted only once the texture exists, so a text that cannot be rendered takes neither a
    // number nor a hash.
    current = primitive++;
    // The texture is measured in output pixels and goes back to logical ones for the layout. At
    // scale 2, a texture 120 wide is 60 logical pixels; centred in a box 100 wide at x = 10 it
    // starts at 30.
    const float w = static_cast<float>(e->w) / scale, h = static_cast<float>(e->h) / scale;
    float x = box.x, y = box.y;
    if (style.align == TextAlign::Center) x += (box.w - w) * 0.5f;
    if (style.align == TextAlign::Right) x += box.w - w;
    if (style.valign == TextVAlign::Middle) y += (box.h - h) * 0.5f;
    if (style.valign == TextVAlign::Bottom) y += box.h - h;
    const Rect bounds{x, y, w, h};
    if (pass == Pass::Record) {
        if (Record(HashOf(PrimitiveKind::Text, text, bounds, px, style.bold, style.color, wrap, style.align),
                   bounds))
            kept->KeepText(current, *e, bounds, style.color.a);
        return;
    }
    Text(*e, bounds, style.color.a);
}

void SdlBackedRenderer::Text(const SdlTextureEntry& texture, const Rect& bounds, float alpha) {
    const SDL_FRect dst{bounds.x, bounds.y, bounds.w, bounds.h};
    Paint(bounds, Unstretched(dst, texture.w, texture.h), [&] {
        // Only the alpha is set, as the colour is in the texture. It is set at each draw because
        // texts that differ only in alpha share the texture.
        SDL_SetTextureAlphaMod(texture.texture, ToByte(alpha));
        SDL_RenderCopyF(sdl, texture.texture, nullptr, &dst);
    });
}

// Renders the text through the same cache as DrawText, so a drawing with the same style and wrap
// width finds the texture ready. Empty text measures 0 x 0.
Vec2 SdlBackedRenderer::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    if (!sdl) return {};
    const float scale = OutputScale();
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(style.size) * scale)));
    const int wrap = style.wrap ? std::max(1, static_cast<int>(wrapWidth * scale)) : 0;
    const auto* e = cache->Text(text, px, style.bold, style.color, wrap, style.align);
    if (!e) return {};
    return {static_cast<float>(e->w) / scale, static_cast<float>(e->h) / scale};
}

size_t SdlBackedRenderer::CachedTextureCount() const {
    return cache ? cache->Count() : 0;
}

void SdlBackedRenderer::SetClip(const Rect* c) {
    if (!sdl) return;
    // An empty clip is kept apart from no clip: `clip` is unset in both cases, and this flag makes
    // the drawing methods return early.
    clipEmpty = c && c->Empty();
    clip.reset();
    if (c && !clipEmpty) clip = *c;
    // The empty rectangle itself is recorded, so that the replay sets clipEmpty again instead of
    // lifting the clip.
    if (pass == Pass::Record) kept->KeepClip(clipEmpty ? std::optional<Rect>(*c) : clip);
    // Not in a partial frame, where Paint sets SDL's clip for each primitive, nor while recording,
    // when nothing is drawn.
    if (pass == Pass::Direct || pass == Pass::Whole) ApplyClip(std::nullopt);
}
