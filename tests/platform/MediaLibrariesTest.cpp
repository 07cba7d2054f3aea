#include "platform/MediaLibraries.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/TempDir.h"
#include "platform/audio/Audio.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace {
using Rgba = OffscreenRenderer::Rgba;
constexpr std::array AllLibraries{MediaLibrary::Text, MediaLibrary::Image, MediaLibrary::Sound,
                                  MediaLibrary::Svg, MediaLibrary::Cairo};

// Art made for the checks, and every library back under its own soname afterwards.
class MediaLibrariesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        for (auto library : AllLibraries)
            sonames.emplace_back(MediaLibraries::Soname(library));
        previousRoot = AssetRoot();
        std::filesystem::create_directories(dir.path / "assets/art");
        std::ofstream(dir.path / "assets/art/dot.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
               R"(<rect width="64" height="64" fill="#00ff00"/></svg>)";
        SetAssetRoot(dir.path);
        SceneManager::Get().Clear();
        // A green PNG picture, written while the picture library is there.
        OffscreenRenderer painter(64, 64);
        camera.backgroundColor = {0, 1, 0, 1};
        painter.DrawFrame(camera);
        ASSERT_TRUE(painter.SavePng(dir.path / "assets/art/dot.png"));
        camera.backgroundColor = {0, 0, 0, 1};
        previousSink = Log::SetSink([this](bool isError, std::string_view line) {
            if (isError) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(previousSink);
        for (size_t i = 0; i < AllLibraries.size(); ++i)
            MediaLibraries::SetSoname(AllLibraries[i], sonames[i]);
        SceneManager::Get().Clear();
        SetAssetRoot(previousRoot);
        Log::SetQuiet(false);
    }

    // The library is asked for under a soname no system has.
    static void Without(MediaLibrary library) {
        MediaLibraries::SetSoname(library, "libsortopolis-absent-" +
                                               std::to_string(static_cast<int>(library)) + ".so.0");
    }
    void Restore(MediaLibrary library) {
        const auto at = std::find(AllLibraries.begin(), AllLibraries.end(), library) - AllLibraries.begin();
        MediaLibraries::SetSoname(library, sonames[static_cast<size_t>(at)]);
    }
    [[nodiscard]] int ErrorsNaming(std::string_view text) const {
        return static_cast<int>(std::count_if(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    TempDir dir;
    std::filesystem::path previousRoot;
    Camera camera;
    std::vector<std::string> sonames;
    std::vector<std::string> errors;
    Log::Sink previousSink;
};

bool Near(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// The drawn picture: the middle pixel of a picture at the world's origin, or the count of lit
// pixels where a white text is.
struct Drawn {
    Rgba middle;
    int litText = 0;
    bool screenshot = false;
    float textWidth = 0;
};
} // namespace

// Each drawing library in turn under a soname that does not exist: its pictures fall back to
// magenta and its texts to nothing, as when the library cannot start, one error names the
// library however often it is called, and under its own soname it draws again.
TEST_F(MediaLibrariesTest, WithoutADrawingLibraryItsPicturesFallBackAndComeBackWithIt) {
    const auto draw = [this](const std::string& picture) {
        SceneManager::Get().Clear();
        OffscreenRenderer renderer;
        Node::Create<Sprite>(&SceneManager::Get().Root(), "Picture", picture)->size = {2, 2};
        auto canvas = Node::Create<Canvas>(&SceneManager::Get().Root());
        auto label = Node::Create<Label>(canvas.get(), "L", Rect{20, 40, 500, 80}, "Sortopolis");
        label->fontSize = 40;
        Drawn d;
        for (int frame = 0; frame < 3; ++frame)
            renderer.DrawFrame(camera);
        d.middle = renderer.PixelAt(270, 480);
        for (int y = 40; y < 120; ++y)
            for (int x = 20; x < 520; ++x)
                if (renderer.PixelAt(x, y).r > 128) ++d.litText;
        d.screenshot = renderer.SavePng(dir.path / "shot.png");
        d.textWidth = renderer.MeasureText(label->text, label->Style(), 0).x;
        return d;
    };
    constexpr Rgba Green{0, 255, 0, 255}, Magenta{255, 0, 255, 255};
    struct Case {
        MediaLibrary library;
        const char* picture;
        Rgba without;
        bool textWithout;
        bool screenshotWithout;
    };
    const Case cases[] = {
        {MediaLibrary::Svg, "art/dot.svg", Magenta, true, true},
        {MediaLibrary::Cairo, "art/dot.svg", Magenta, true, true},
        {MediaLibrary::Image, "art/dot.png", Magenta, true, false},
        {MediaLibrary::Text, "art/dot.svg", Green, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture + std::string(" without ") + std::to_string(static_cast<int>(c.library)));
        Without(c.library);
        const std::string absent = MediaLibraries::Soname(c.library);
        errors.clear();
        const Drawn without = draw(c.picture);
        EXPECT_FALSE(MediaLibraries::IsOpen(c.library));
        EXPECT_TRUE(Near(without.middle, c.without));
        EXPECT_EQ(without.litText > 100, c.textWithout) << without.litText;
        EXPECT_EQ(without.textWidth > 100, c.textWithout) << without.textWidth;
        EXPECT_EQ(without.screenshot, c.screenshotWithout);
        EXPECT_EQ(ErrorsNaming("cannot load " + absent), 1);

        Restore(c.library);
        const Drawn with = draw(c.picture);
        EXPECT_TRUE(MediaLibraries::IsOpen(c.library));
        EXPECT_TRUE(Near(with.middle, Green));
        EXPECT_GT(with.litText, 100);
        EXPECT_TRUE(with.screenshot);
    }
}

// Without the mixer the game runs without sound, as when no sound device opens; with it back
// the same calls play.
TEST_F(MediaLibrariesTest, WithoutTheMixerTheGameRunsSilentAndPlaysWithItBack) {
    Without(MediaLibrary::Sound);
    const std::string absent = MediaLibraries::Soname(MediaLibrary::Sound);
    {
        Audio audio;
        EXPECT_FALSE(audio.Open("dummy"));
        EXPECT_FALSE(audio.IsOpen());
        audio.PlayEffect("sound/swap.wav");
        audio.PlayMusic("sound/music_map.ogg");
        audio.SetVolume(0.5f);
        audio.StopMusic();
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    EXPECT_EQ(ErrorsNaming("cannot load " + absent), 1);
    EXPECT_EQ(ErrorsNaming("running without sound"), 2) << "one from the load, one from the audio";

    Restore(MediaLibrary::Sound);
    SetAssetRoot(previousRoot);
    Audio audio;
    ASSERT_TRUE(audio.Open("dummy"));
    audio.PlayMusic("sound/music_map.ogg");
    audio.AwaitMusic();
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 1);
}

// Opened ahead on a thread of its own, a library is still opened once: its first caller waits
// for it and gets it, or its fallback when it is not there.
TEST_F(MediaLibrariesTest, ALibraryOpenedAheadIsOpenedOnceForItsFirstCaller) {
    Without(MediaLibrary::Text);
    const std::string absent = MediaLibraries::Soname(MediaLibrary::Text);
    MediaLibraries::OpenAhead({MediaLibrary::Text, MediaLibrary::Svg});
    EXPECT_EQ(TTF_Init(), -1);
    EXPECT_NE(std::string(TTF_GetError()).find(absent), std::string::npos) << TTF_GetError();
    EXPECT_EQ(ErrorsNaming("cannot load " + absent), 1);

    Restore(MediaLibrary::Text);
    MediaLibraries::OpenAhead({MediaLibrary::Text});
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    EXPECT_TRUE(MediaLibraries::IsOpen(MediaLibrary::Text));
    TTF_Quit();
}
