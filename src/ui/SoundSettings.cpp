/*
 * Keeps the sound settings in the preferences store and pushes them to the audio player. The store
 * is the single source: setters write to it first, and Apply then reads all three values back, so
 * no copy here can go stale.
 */
#include "ui/SoundSettings.h"

#include "platform/KeyValueStore.h"
#include "platform/StoredValue.h"
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* soundKey = "tv_soundon";
constexpr const char* musicKey = "tv_musicon";
constexpr const char* volumeKey = "tv_volume";

// A stored or asked volume that is not a number plays at full.
float Clamped(float volume) {
    // The finite test comes first because clamping would let NaN through. Either infinity also
    // gives 1.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void Apply() {
    auto* audio = Audio::Instance();
    // Without an audio player the setting still stays in the store, for a later Apply to pick up.
    if (!audio) return;
    audio->SetSoundOn(SoundSettings::SoundOn());
    audio->SetMusicOn(SoundSettings::MusicOn());
    audio->SetVolume(SoundSettings::Volume());
}
} // namespace

void SoundSettings::Load() {
    KeyValueStore& store = Prefs();
    if (!store.HasKey(soundKey)) store.SetInt(soundKey, 1);
    if (!store.HasKey(musicKey)) store.SetInt(musicKey, 1);
    if (!store.HasKey(volumeKey)) store.SetFloat(volumeKey, 1);
    Apply();
}

bool SoundSettings::SoundOn() {
    return StoredFlag(soundKey, true);
}

bool SoundSettings::MusicOn() {
    return StoredFlag(musicKey, true);
}

float SoundSettings::Volume() {
    return StoredFloat(volumeKey, 1, 0, 1);
}

void SoundSettings::SetSoundOn(bool on) {
    Prefs().SetInt(soundKey, on ? 1 : 0);
    Apply();
}

void SoundSettings::SetMusicOn(bool on) {
    Prefs().SetInt(musicKey, on ? 1 : 0);
    Apply();
}

void SoundSettings::SetVolume(float volume) {
    Prefs().SetFloat(volumeKey, Clamped(volume));
    Apply();
}
