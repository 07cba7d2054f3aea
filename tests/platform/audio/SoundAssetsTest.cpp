#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/TempDir.h"
#include "platform/audio/Audio.h"
#include "platform/render/AssetRoot.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

void CollectClips(const Json& j, std::set<std::string>& clips) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "privateClip" && value.is_string() && !value.get<std::string>().empty())
                clips.insert(value.get<std::string>());
            else
                CollectClips(value, clips);
        }
    } else if (j.is_array()) {
        for (const auto& value : j)
            CollectClips(value, clips);
    }
}

std::set<std::string> CatalogueClips() {
    std::ifstream in(ContentPath("catalogue.json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<Json> catalogue = ParseJson(text.str());
    std::set<std::string> clips;
    if (catalogue) CollectClips(*catalogue, clips);
    return clips;
}

class SoundAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ASSERT_TRUE(audio.Open("dummy"));
        oldSink = Log::SetSink([this](bool isError, std::string_view line) {
            if (isError) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(oldSink);
        Log::SetQuiet(false);
    }

    // The clip as the board plays it, then decoded on its own to check its length and level.
    void ExpectPlayableClip(const std::string& clip) {
        SCOPED_TRACE(clip);
        const std::string path = "sound/" + clip + ".wav";
        ASSERT_TRUE(std::filesystem::is_regular_file(AssetPath(path))) << AssetPath(path);
        errors.clear();
        audio.PlayEffect(path);
        EXPECT_TRUE(errors.empty()) << errors.front();

        Mix_Chunk* chunk = Mix_LoadWAV(AssetPath(path).string().c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
        ASSERT_EQ(format, AUDIO_S16SYS);
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::size_t count = chunk->alen / sizeof(std::int16_t);
        const double seconds = static_cast<double>(count) / channels / frequency;
        EXPECT_GE(seconds, 0.04);
        EXPECT_LE(seconds, 0.85);
        int peak = 0;
        for (std::size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // Neither near silence nor at full scale, where it would clip.
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 32000);
        Mix_FreeChunk(chunk);
    }

    Audio audio;
    Log::Sink oldSink;
    std::vector<std::string> errors;
};

TEST_F(SoundAssetsTest, EveryCatalogueClipIsAShortPlayableSound) {
    const std::set<std::string> clips = CatalogueClips();
    ASSERT_FALSE(clips.empty()) << "no privateClip found in " << ContentPath("catalogue.json");
    for (const std::string& clip : clips)
        ExpectPlayableClip(clip);
}

TEST_F(SoundAssetsTest, BoardAndInterfaceClipsArePlayable) {
    for (const char* clip : {"make_bomb", "get_parts", "get_star", "fill", "swap", "swap_back",
                             "button_click", "window_open", "win", "lose", "level_up"})
        ExpectPlayableClip(clip);
}

TEST_F(SoundAssetsTest, TheMapAndTheBoardMusicLoadAndLastTwentyToFortySeconds) {
    for (const std::string path : {"sound/music_board.ogg", "sound/music_map.ogg"}) {
        SCOPED_TRACE(path);
        Mix_Music* music = Mix_LoadMUS(AssetPath(path).string().c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        const double seconds = Mix_MusicDuration(music);
        EXPECT_GE(seconds, 20);
        EXPECT_LE(seconds, 40);
        Mix_FreeMusic(music);
        errors.clear();
        audio.PlayMusic(path);
        audio.AwaitMusic();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 1);
    }
    audio.StopMusic();
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0);
}

// A scene's track takes over from the other's: for a while both play, one coming up and one going
// quiet; asking again for the track that plays changes nothing; the music switch and the effects'
// switch each leave the other alone.
TEST_F(SoundAssetsTest, ANewTrackCrossFadesWithTheOnePlaying) {
    audio.PlayMusic("sound/music_board.ogg");
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0) << "the track is decoded first";
    audio.AwaitMusic();
    const int board = Mix_Playing(0) ? 0 : 1;
    ASSERT_EQ(Mix_Playing(board), 1);
    EXPECT_EQ(Mix_Playing(1 - board), 0);
    SDL_Delay(300); // the silent device mixes on its own thread: the track comes up meanwhile
    audio.PlayMusic("sound/music_map.ogg");
    audio.PlayMusic("sound/music_map.ogg");
    audio.AwaitMusic();
    EXPECT_EQ(Mix_Playing(board), 1) << "the board's track fades out, it does not stop";
    EXPECT_EQ(Mix_FadingChannel(board), MIX_FADING_OUT);
    ASSERT_EQ(Mix_Playing(1 - board), 1);
    EXPECT_EQ(Mix_FadingChannel(1 - board), MIX_FADING_IN);
    audio.PlayMusic("sound/music_map.ogg");
    EXPECT_EQ(Mix_FadingChannel(1 - board), MIX_FADING_IN) << "the same track goes on";
    EXPECT_EQ(audio.MusicPath(), "sound/music_map.ogg");

    audio.SetSoundOn(false);
    EXPECT_EQ(Mix_Playing(1 - board), 1) << "switching the effects off keeps the music";
    audio.SetMusicOn(false);
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0);
    audio.SetMusicOn(true);
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 1) << "the track asked for last comes back";
    // Asked for the other track at once, the one just coming back never stays fading in: it had
    // not been heard yet and stops, or it fades out.
    audio.PlayMusic("sound/music_board.ogg");
    EXPECT_EQ(Mix_FadingChannel(board), MIX_FADING_IN);
    EXPECT_TRUE(!Mix_Playing(1 - board) || Mix_FadingChannel(1 - board) == MIX_FADING_OUT);
    EXPECT_TRUE(errors.empty()) << errors.front();
    audio.StopMusic();
}

// A file that could not be read as an effect may still play as music once it is there, and the
// reverse: each kind keeps its own list of the files it gave up on.
TEST_F(SoundAssetsTest, AFileThatFailedAsOneKindStillPlaysAsTheOther) {
    const std::filesystem::path previousRoot = AssetRoot();
    const std::filesystem::path good = AssetPath("sound/swap.wav");
    TempDir dir;
    std::filesystem::create_directories(dir / "assets/sound");
    SetAssetRoot(dir.path);
    const auto effectsPlaying = [] { return Mix_Playing(-1) - Mix_Playing(0) - Mix_Playing(1); };
    for (const bool effectFirst : {true, false}) {
        SCOPED_TRACE(effectFirst ? "asked as an effect first" : "asked as music first");
        const std::string path = effectFirst ? "sound/first.wav" : "sound/second.wav";
        const auto play = [&](bool effect) {
            if (effect) {
                audio.PlayEffect(path);
            } else {
                audio.PlayMusic(path);
                audio.AwaitMusic();
            }
        };
        // Missing at first rather than unreadable: the mixer leaks a little on a file it cannot
        // decode, which the leak check would report.
        errors.clear();
        play(effectFirst);
        EXPECT_EQ(errors.size(), 1u) << "the missing file is named";
        std::filesystem::copy_file(good, AssetPath(path));
        Mix_HaltChannel(-1);
        errors.clear();
        play(!effectFirst);
        EXPECT_TRUE(errors.empty()) << errors.front();
        if (effectFirst)
            EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 1) << "the music plays";
        else
            EXPECT_EQ(effectsPlaying(), 1) << "the effect plays";
    }
    audio.StopMusic();
    SetAssetRoot(previousRoot);
}

} // namespace
