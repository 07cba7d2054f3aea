#pragma once

// The player's sound settings, kept in the store ("tv_soundon", "tv_musicon": 1 on, 0 off;
// "tv_volume": 0 … 1) and applied to every effect and the music.
class SoundSettings {
  public:
    // Reads the stored settings (writing the defaults where they are missing) and applies them.
    static void Load();
    [[nodiscard]] static bool SoundOn();
    [[nodiscard]] static bool MusicOn();
    [[nodiscard]] static float Volume();
    static void SetSoundOn(bool on);
    static void SetMusicOn(bool on);
    // Clamped to 0 … 1; a stored value that is not a number counts as 1.
    static void SetVolume(float volume);
};
