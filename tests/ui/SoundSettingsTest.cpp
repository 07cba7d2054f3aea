/*
 * Runs the static sound settings against an in-memory store and an Audio object, checking both
 * what was stored and what the audio reports.
 */
#include "ui/SoundSettings.h"

#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"
#include "platform/audio/Audio.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(SoundSettings, MissingSettingsAreWrittenOnAndEveryChangeReachesTheSound) {
    MemoryStore store;
    SetPrefs(&store);
    Audio audio;
    SoundSettings::Load();
    // The -1 fallback is neither 0 nor 1, so a key that Load left unwritten would fail here.
    EXPECT_EQ(store.GetInt("tv_soundon", -1), 1);
    EXPECT_EQ(store.GetInt("tv_musicon", -1), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("tv_volume", -1), 1);

    SoundSettings::SetMusicOn(false);
    SoundSettings::SetVolume(0.4f);
    EXPECT_EQ(store.GetInt("tv_musicon", -1), 0);
    EXPECT_FALSE(audio.MusicOn());
    EXPECT_TRUE(audio.SoundOn());
    EXPECT_FLOAT_EQ(audio.Volume(), 0.4f);

    // A stored volume that is no number, or out of range, is held to 0 … 1.
    store.SetFloat("tv_volume", NAN);
    store.SetInt("tv_soundon", 0);
    SoundSettings::Load();
    EXPECT_FLOAT_EQ(audio.Volume(), 1);
    EXPECT_FALSE(audio.SoundOn()) << "a stored choice is kept";
    SoundSettings::SetVolume(7);
    EXPECT_FLOAT_EQ(store.GetFloat("tv_volume", -1), 1);
    // The store is a local, so the global pointer must be dropped before it dies.
    SetPrefs(nullptr);
}
