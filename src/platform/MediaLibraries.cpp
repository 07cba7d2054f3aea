/*
 * Defines the SDL_ttf, SDL_image, SDL_mixer, librsvg, glib and cairo functions the game calls as
 * forwarders to libraries opened at run time, so the program starts without them. A forwarder asks
 * Real for the library's own function; Real goes through Symbol to OpenLocked, which opens the
 * library on first need. When that fails, the forwarder returns a failure or neutral value. The
 * shared state is the libraries table: libraryLock guards opening and lookup, while each entry's
 * generation tells the forwarders when their stored pointers are out of date.
 */
#include "platform/MediaLibraries.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <array>
#include <atomic>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {
// One library and the state of opening it. A null handle with tried set means that opening failed
// and is not attempted again until SetSoname clears both.
struct Library {
    std::string soname;
    const char* without; // what the game does without it
    // Opened before this one; if it cannot be opened, this one counts as missing too.
    std::optional<MediaLibrary> needs;
    void* handle = nullptr;
    bool tried = false;
    // Grows with each new soname, so that the functions resolved before are looked up again.
    std::atomic<unsigned> generation = 1;
};

// The main thread draws and plays; the music is decoded and libraries may be opened ahead on
// threads of their own. Opening and looking up take this lock, a resolved function is read
// without it.
std::mutex libraryLock;
// Entry indexes this table by the enum's value, so the rows must stand in the order of
// MediaLibrary.
std::array<Library, 5> libraries{{
    {"libSDL2_ttf-2.0.so.0", "texts are not drawn", std::nullopt},
    {"libSDL2_image-2.0.so.0", "PNG pictures are not drawn and screenshots not written", std::nullopt},
    {"libSDL2_mixer-2.0.so.0", "running without sound", std::nullopt},
    {"librsvg-2.so.2", "SVG pictures are not drawn", MediaLibrary::Cairo},
    {"libcairo.so.2", "SVG pictures are not drawn", std::nullopt},
}};
// Declared after what it uses, so that at exit it is joined before they go.
std::jthread opener;

Library& Entry(MediaLibrary library) {
    return libraries[static_cast<size_t>(library)];
}

// The caller must hold libraryLock. The mutex is not recursive, so the needed library is opened by
// calling this function again, not Open.
bool OpenLocked(MediaLibrary library) {
    Library& l = Entry(library);
    if (l.tried) return l.handle != nullptr;
    // Set before the attempt, so a missing library is logged once and not at each call that wants
    // it.
    l.tried = true;
    if (l.needs && !OpenLocked(*l.needs)) {
        Log::Error(l.soname + " needs " + Entry(*l.needs).soname + ": " + l.without);
        return false;
    }
    // RTLD_LOCAL keeps the library's names out of the global scope, where they would meet the
    // forwarders of the same name; Symbol finds them through the handle.
    l.handle = dlopen(l.soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!l.handle) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        Log::Error("cannot load " + l.soname + " (" + (why ? why : "unknown error") + "): " + l.without);
    }
    return l.handle != nullptr;
}

// Opens the library if need be, then looks the name up through its handle. A search of the whole
// program could find the forwarder itself, which would then call itself without end.
void* Symbol(MediaLibrary library, const char* name) {
    const std::lock_guard lock(libraryLock);
    if (!OpenLocked(library)) return nullptr;
    // A handle's lookup covers what the library itself links (glib's functions for librsvg's).
    void* symbol = dlsym(Entry(library).handle, name);
    if (!symbol) Log::Error(Entry(library).soname + " has no " + name + ": " + Entry(library).without);
    return symbol;
}

// The library's own function behind the forwarder Ours, looked up once per soname. The function
// is stored before the soname's generation it belongs to, so whoever reads that generation finds it.
template <auto Ours> auto Real(MediaLibrary library, const char* name) {
    // Each forwarder has its own pair of statics, as Ours is a template argument. resolvedFor
    // starts at 0 and generation at 1, so the first call does the lookup.
    static std::atomic<decltype(Ours)> real = nullptr;
    static std::atomic<unsigned> resolvedFor = 0;
    if (const unsigned now = Entry(library).generation.load(); resolvedFor.load() != now) {
        // A null result is stored as well, so a missing function costs one lookup per generation,
        // not one per call.
        real.store(reinterpret_cast<decltype(Ours)>(Symbol(library, name)));
        // Stores the generation read before the lookup, not the current one: if SetSoname steps in
        // between, the numbers differ and the next call looks up again.
        resolvedFor.store(now);
    }
    return real.load();
}

// What a forwarder returns when its library is not there, with the SDL error its caller reports.
template <typename T> T Missing(MediaLibrary library, T result) {
    SDL_SetError("%s is not loaded", Entry(library).soname.c_str());
    return result;
}
} // namespace

// RM_REAL(Text, TTF_Init) becomes Real<&TTF_Init>(MediaLibrary::Text, "TTF_Init"), so the
// forwarder's type and the looked-up name cannot drift apart.
#define RM_REAL(library, function) Real<&function>(MediaLibrary::library, #function)

namespace MediaLibraries {
bool Open(MediaLibrary library) {
    const std::lock_guard lock(libraryLock);
    return OpenLocked(library);
}

// Opens the libraries on a thread of their own, in the order given. The opener variable has no
// lock, so calls must come from one thread at a time.
void OpenAhead(std::initializer_list<MediaLibrary> wanted) {
    // Waits for the earlier list to finish before a new one starts.
    if (opener.joinable()) opener.join();
    // The list is copied into a vector because the array behind an initializer_list may be gone
    // before the thread reads it.
    opener = std::jthread([list = std::vector<MediaLibrary>(wanted)] {
        for (auto library : list)
            Open(library);
    });
}

// Reports the present state without trying to open anything, unlike Open.
bool IsOpen(MediaLibrary library) {
    const std::lock_guard lock(libraryLock);
    return Entry(library).handle != nullptr;
}

const std::string& Soname(MediaLibrary library) {
    const std::lock_guard lock(libraryLock);
    return Entry(library).soname;
}

// Only marks the library for opening; the next Open or forwarded call does it. For Cairo the Svg
// row is reset too, since it needs Cairo.
void SetSoname(MediaLibrary library, std::string soname) {
    const std::lock_guard lock(libraryLock);
    Entry(library).soname = std::move(soname);
    // A library opened over this one is opened again too.
    for (auto& l : libraries)
        if (&l == &Entry(library) || l.needs == library) {
            // The old handle is dropped without dlclose, so code already taken from it stays
            // loaded.
            l.handle = nullptr;
            l.tried = false;
            // Makes Real discard the pointers it resolved under the old soname.
            ++l.generation;
        }
}
} // namespace MediaLibraries

// Text

int TTF_Init(void) {
    if (auto real = RM_REAL(Text, TTF_Init)) return real();
    return Missing(MediaLibrary::Text, -1);
}

void TTF_Quit(void) {
    // Without the library there is nothing to shut down, so the void forwarders do nothing and set
    // no SDL error.
    if (auto real = RM_REAL(Text, TTF_Quit)) real();
}

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    if (auto real = RM_REAL(Text, TTF_OpenFont)) return real(file, ptsize);
    return Missing<TTF_Font*>(MediaLibrary::Text, nullptr);
}

void TTF_CloseFont(TTF_Font* font) {
    if (auto real = RM_REAL(Text, TTF_CloseFont)) real(font);
}

void TTF_SetFontWrappedAlign(TTF_Font* font, int align) {
    if (auto real = RM_REAL(Text, TTF_SetFontWrappedAlign)) real(font, align);
}

SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    if (auto real = RM_REAL(Text, TTF_RenderUTF8_Blended)) return real(font, text, fg);
    return Missing<SDL_Surface*>(MediaLibrary::Text, nullptr);
}

SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg,
                                            Uint32 wrapLength) {
    if (auto real = RM_REAL(Text, TTF_RenderUTF8_Blended_Wrapped)) return real(font, text, fg, wrapLength);
    return Missing<SDL_Surface*>(MediaLibrary::Text, nullptr);
}

// PNG pictures

SDL_Surface* IMG_Load(const char* file) {
    if (auto real = RM_REAL(Image, IMG_Load)) return real(file);
    return Missing<SDL_Surface*>(MediaLibrary::Image, nullptr);
}

int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    if (auto real = RM_REAL(Image, IMG_SavePNG)) return real(surface, file);
    return Missing(MediaLibrary::Image, -1);
}

// Sound

int Mix_Init(int flags) {
    if (auto real = RM_REAL(Sound, Mix_Init)) return real(flags);
    // Mix_Init returns the flags that are ready, so 0 says that no format is.
    return Missing(MediaLibrary::Sound, 0);
}

void Mix_Quit(void) {
    if (auto real = RM_REAL(Sound, Mix_Quit)) real();
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (auto real = RM_REAL(Sound, Mix_OpenAudio)) return real(frequency, format, channels, chunksize);
    return Missing(MediaLibrary::Sound, -1);
}

void Mix_CloseAudio(void) {
    if (auto real = RM_REAL(Sound, Mix_CloseAudio)) real();
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    if (auto real = RM_REAL(Sound, Mix_QuerySpec)) return real(frequency, format, channels);
    // 0 means that no audio device is open; the three outputs are left unwritten.
    return Missing(MediaLibrary::Sound, 0);
}

int Mix_AllocateChannels(int numchans) {
    if (auto real = RM_REAL(Sound, Mix_AllocateChannels)) return real(numchans);
    return Missing(MediaLibrary::Sound, 0);
}

int Mix_ReserveChannels(int num) {
    if (auto real = RM_REAL(Sound, Mix_ReserveChannels)) return real(num);
    return Missing(MediaLibrary::Sound, 0);
}

Mix_Chunk* Mix_LoadWAV(const char* file) {
    if (auto real = RM_REAL(Sound, Mix_LoadWAV)) return real(file);
    return Missing<Mix_Chunk*>(MediaLibrary::Sound, nullptr);
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (auto real = RM_REAL(Sound, Mix_FreeChunk)) real(chunk);
}

Mix_Music* Mix_LoadMUS(const char* file) {
    if (auto real = RM_REAL(Sound, Mix_LoadMUS)) return real(file);
    return Missing<Mix_Music*>(MediaLibrary::Sound, nullptr);
}

void Mix_FreeMusic(Mix_Music* music) {
    if (auto real = RM_REAL(Sound, Mix_FreeMusic)) real(music);
}

double Mix_MusicDuration(Mix_Music* music) {
    if (auto real = RM_REAL(Sound, Mix_MusicDuration)) return real(music);
    // SDL_mixer's own value for an unknown duration.
    return Missing(MediaLibrary::Sound, -1.0);
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    if (auto real = RM_REAL(Sound, Mix_PlayChannel)) return real(channel, chunk, loops);
    // No channel number is negative, so -1 cannot be taken for a playing channel.
    return Missing(MediaLibrary::Sound, -1);
}

int Mix_FadeInChannel(int channel, Mix_Chunk* chunk, int loops, int ms) {
    if (auto real = RM_REAL(Sound, Mix_FadeInChannel)) return real(channel, chunk, loops, ms);
    return Missing(MediaLibrary::Sound, -1);
}

int Mix_FadeOutChannel(int which, int ms) {
    if (auto real = RM_REAL(Sound, Mix_FadeOutChannel)) return real(which, ms);
    // From here to Mix_VolumeChunk the answers describe a silent mixer, with no SDL error set:
    // nothing fades, plays or has volume.
    return 0;
}

Mix_Fading Mix_FadingChannel(int which) {
    if (auto real = RM_REAL(Sound, Mix_FadingChannel)) return real(which);
    return MIX_NO_FADING;
}

int Mix_HaltChannel(int channel) {
    if (auto real = RM_REAL(Sound, Mix_HaltChannel)) return real(channel);
    return 0;
}

int Mix_Playing(int channel) {
    if (auto real = RM_REAL(Sound, Mix_Playing)) return real(channel);
    // Says that nothing plays, so a caller waiting for a sound to end does not wait forever.
    return 0;
}

int Mix_Volume(int channel, int volume) {
    if (auto real = RM_REAL(Sound, Mix_Volume)) return real(channel, volume);
    return 0;
}

int Mix_VolumeChunk(Mix_Chunk* chunk, int volume) {
    if (auto real = RM_REAL(Sound, Mix_VolumeChunk)) return real(chunk, volume);
    return 0;
}

// SVG art, drawn by cairo

RsvgHandle* rsvg_handle_new_from_file(const gchar* filename, GError** error) {
    if (auto real = RM_REAL(Svg, rsvg_handle_new_from_file)) return real(filename, error);
    // The error is not filled in, so a caller must allow for a null handle with no GError to read.
    return nullptr;
}

gboolean rsvg_handle_get_intrinsic_size_in_pixels(RsvgHandle* handle, gdouble* outWidth, gdouble* outHeight) {
    if (auto real = RM_REAL(Svg, rsvg_handle_get_intrinsic_size_in_pixels))
        return real(handle, outWidth, outHeight);
    // The width and height stay unwritten, so they may be used only after a true result.
    return FALSE;
}

gboolean rsvg_handle_render_document(RsvgHandle* handle, cairo_t* cr, const RsvgRectangle* viewport,
                                     GError** error) {
    // The cairo_t comes from the separately opened cairo, which is why the Svg row needs Cairo.
    if (auto real = RM_REAL(Svg, rsvg_handle_render_document)) return real(handle, cr, viewport, error);
    return FALSE;
}

void g_object_unref(gpointer object) {
    // A glib function, found through librsvg's handle because librsvg links glib.
    if (auto real = RM_REAL(Svg, g_object_unref)) real(object);
}

void g_error_free(GError* error) {
    if (auto real = RM_REAL(Svg, g_error_free)) real(error);
}

cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
    if (auto real = RM_REAL(Cairo, cairo_image_surface_create)) return real(format, width, height);
    // Cairo itself reports failure with an error surface and never with null, so callers need a
    // null test besides the status check.
    return nullptr;
}

unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface) {
    if (auto real = RM_REAL(Cairo, cairo_image_surface_get_data)) return real(surface);
    return nullptr;
}

int cairo_image_surface_get_stride(cairo_surface_t* surface) {
    if (auto real = RM_REAL(Cairo, cairo_image_surface_get_stride)) return real(surface);
    // A stride of 0 goes with the null data above: there are no rows to read.
    return 0;
}

void cairo_surface_flush(cairo_surface_t* surface) {
    if (auto real = RM_REAL(Cairo, cairo_surface_flush)) real(surface);
}

void cairo_surface_destroy(cairo_surface_t* surface) {
    if (auto real = RM_REAL(Cairo, cairo_surface_destroy)) real(surface);
}

cairo_t* cairo_create(cairo_surface_t* target) {
    if (auto real = RM_REAL(Cairo, cairo_create)) return real(target);
    // Null here too, and the cairo calls below accept it while the library is missing, since they
    // then do nothing.
    return nullptr;
}

void cairo_scale(cairo_t* cr, double sx, double sy) {
    if (auto real = RM_REAL(Cairo, cairo_scale)) real(cr, sx, sy);
}

void cairo_destroy(cairo_t* cr) {
    if (auto real = RM_REAL(Cairo, cairo_destroy)) real(cr);
}
