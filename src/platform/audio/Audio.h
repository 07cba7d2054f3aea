#pragma once

#include "platform/SingleInstance.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

struct Mix_Chunk;
struct _Mix_Music;

// Sound effects and music through the mixer. When no sound device can be opened the mixer runs
// on SDL's silent "dummy" driver, so the game behaves the same with or without speakers; if even
// that fails every call does nothing.
class Audio : public SingleInstance<Audio> {
  public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the mixer, on the named SDL audio driver when one is given ("dummy": silent).
    bool Open(std::string_view driver = {});
    void Close();
    [[nodiscard]] bool IsOpen() const { return open; }
    // The SDL audio driver in use; empty when closed.
    [[nodiscard]] const std::string& Driver() const { return driver; }

    // Paths below assets/. A file that cannot be loaded is logged once and stays silent.
    void PlayEffect(std::string_view path);
    void PlayMusic(std::string_view path, bool loop = true);
    void StopMusic();

    void SetVolume(float volume); // 0 … 1, effects and music
    [[nodiscard]] float Volume() const { return volume; }
    void SetSoundOn(bool on);
    [[nodiscard]] bool SoundOn() const { return soundOn; }
    void SetMusicOn(bool on);
    [[nodiscard]] bool MusicOn() const { return musicOn; }

  private:
    bool TryOpen();
    void ApplyVolume();
    Mix_Chunk* Effect(std::string_view path);

    bool open = false;
    bool started = false;
    std::string driver;
    float volume = 1;
    bool soundOn = true;
    bool musicOn = true;
    std::map<std::string, Mix_Chunk*, std::less<>> effects;
    std::set<std::string, std::less<>> failed;
    _Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicLoop = true;
};
