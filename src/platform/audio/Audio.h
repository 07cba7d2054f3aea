#pragma once

#include "platform/SingleInstance.h"

#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct Mix_Chunk;

// Sound effects and music through the mixer. When no sound device can be opened the mixer runs
// on SDL's silent "dummy" driver, so the game behaves the same with or without speakers; if even
// that fails every call does nothing. Music plays on two channels of its own, so a new track
// cross-fades with the one playing (a scene's track taking over from the other's). A track is
// decoded on a thread of its own when it is first asked for, so no frame waits for it: it starts
// on the frame after it is ready.
class Audio : public SingleInstance<Audio> {
  public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the mixer, on the named SDL audio driver when one is given ("dummy": silent), and
    // starts the track asked for while it was closed.
    bool Open(std::string_view driver = {});
    void Close();
    [[nodiscard]] bool IsOpen() const { return open; }
    // The SDL audio driver in use; empty when closed.
    [[nodiscard]] const std::string& Driver() const { return driver; }

    // Paths below assets/. A file that cannot be loaded is logged once and stays silent.
    void PlayEffect(std::string_view path);
    // Starts the track, cross-fading from the one playing; the track already playing goes on.
    void PlayMusic(std::string_view path, bool loop = true);
    void StopMusic();
    // The track asked for last; empty after StopMusic.
    [[nodiscard]] const std::string& MusicPath() const { return musicPath; }
    // Waits for the track being decoded and starts it if it is still asked for.
    void AwaitMusic();
    static constexpr int CrossFadeMs = 900;

    void SetVolume(float volume); // 0 … 1, effects and music
    [[nodiscard]] float Volume() const { return volume; }
    void SetSoundOn(bool on);
    [[nodiscard]] bool SoundOn() const { return soundOn; }
    void SetMusicOn(bool on);
    [[nodiscard]] bool MusicOn() const { return musicOn; }

  private:
    // The sounds of one kind, effects or tracks, that were read, and the files that could not be
    // read as that kind: a file that failed as one kind may still be asked for as the other.
    struct Sounds {
        std::map<std::string, Mix_Chunk*, std::less<>> chunks;
        std::set<std::string, std::less<>> failed;
    };

    bool TryOpen();
    void ApplyVolume();
    Mix_Chunk* Effect(std::string_view path);
    // Loads a sound file once; none (logged once) when it cannot be read.
    Mix_Chunk* Load(Sounds& sounds, std::string_view path, const char* what);
    // Keeps a sound that was read at the volume, or logs why it could not be.
    Mix_Chunk* Keep(Sounds& sounds, std::string_view path, const char* what, Mix_Chunk* chunk,
                    std::string_view error);
    // The track when it is decoded; none while it is being decoded or when it cannot be read.
    Mix_Chunk* Track(std::string_view path);
    // Takes the decoded track on the main thread, and starts it if it is still asked for.
    void TakeTrack(unsigned id);
    void StartMusic(int fadeMs);

    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    struct Decoding {
        unsigned id = 0;
        std::string path;
        std::future<Decoded> result;
    };

    bool open = false;
    bool started = false;
    std::string driver;
    float volume = 1;
    bool soundOn = true;
    bool musicOn = true;
    Sounds effects;
    // Both tracks of a scene change stay loaded: the one fading out still plays from memory.
    Sounds tracks;
    std::optional<Decoding> decoding;
    unsigned decodings = 0;
    Mix_Chunk* music = nullptr;
    int musicChannel = 0; // of the two music channels, 0 and 1, the one playing the track
    std::string musicPath;
    bool musicLoop = true;
};
