#include "ui/LocalizeControl.h"

#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/render/AssetRoot.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/PlayContext.h"
#include "services/CsvLocalization.h"
#include "services/GameServices.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace {
struct LocalizedUi : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SetPrefs(&store);
        SceneManager::Get().Clear();
        Time::Reset();
        std::string error;
        ASSERT_TRUE(
            GameServices::Install({AssetPath("localization"), ContentPath("ads_settings.json"), {}}, error))
            << error;
        gui = Node::Create<MatchGUIController>(&SceneManager::Get().Persistent());
        canvas = Node::Create<Canvas>(&SceneManager::Get().Root(), "Hud");
    }
    void TearDown() override {
        SceneManager::Get().Clear();
        GameServices::Uninstall();
        MatchScene::SetPlay({});
        SetPrefs(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(1.0f / 30);
            SceneManager::Get().Update();
        }
    }
    template <typename W> W* Open() {
        for (const auto& weak : gui->PopupsList())
            if (auto w = LockAlive(weak))
                if (auto* typed = dynamic_cast<W*>(w.get())) return typed;
        return nullptr;
    }

    MemoryStore store;
    std::shared_ptr<MatchGUIController> gui;
    std::shared_ptr<Canvas> canvas;
};

class Tool : public PlayTool {
  public:
    Tool(int force, int max) : force(force), max(max) {}
    int Force() const override { return force; }
    int MaxForce() const override { return max; }
    void AddForce(int count) override { force = std::clamp(force + count, 0, max); }
    int force, max;
};

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST_F(LocalizedUi, TheDisplayShowsTheFirstOptionHoldingTheCurrentLanguage) {
    ASSERT_TRUE(Localization()->SetCurrentLanguage("ru"));
    auto control = Node::Create<LocalizeControl>(
        canvas.get(), Rect{0, 0, 190, 56},
        std::vector<LanguageOption>{{"English", "art/ui/flag_en.svg"}, {"Русский", "art/ui/flag_ru.svg"}});
    EXPECT_EQ(control->label->text, "Русский");
    EXPECT_EQ(control->flag->image, "art/ui/flag_ru.svg");
    control->Destroy();

    auto other = Node::Create<LocalizeControl>(
        canvas.get(), Rect{0, 0, 190, 56},
        std::vector<LanguageOption>{{"Deutsch", "de.svg"}, {"Français", "fr.svg"}});
    EXPECT_EQ(other->label->text, "Deutsch") << "no option matches: the display stays as it was";
    ASSERT_TRUE(Localization()->SetCurrentLanguage("en"));
    EXPECT_EQ(other->label->text, "Deutsch");
}

TEST_F(LocalizedUi, ChoosingALanguageClosesTheWindowAndOpenWindowsRedraw) {
    auto control = Node::Create<LocalizeControl>(canvas.get(), Rect{0, 0, 190, 56});
    gui->ShowLoose();
    Frames(10);
    auto* failed = Open<LooseWindow>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->titleLabel->text, "Level failed");
    control->ShowPU();
    Frames(10);
    auto* window = Open<LanguageWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->lines.size(), 2u);
    EXPECT_EQ(window->lines[1]->elementName->text, "Русский");
    window->lines[1]->ClickEvent.Raise();
    Frames(10);
    EXPECT_EQ(Open<LanguageWindow>(), nullptr) << "the window closed";
    EXPECT_EQ(failed->titleLabel->text, "Уровень не пройден");
    EXPECT_EQ(failed->replayButton->GetLabel().text, "Заново");
    EXPECT_EQ(control->label->text, "Русский");
    EXPECT_EQ(store.GetString(CsvLocalization::LanguageKey), "ru") << "kept for the next start";
}

TEST_F(LocalizedUi, TheRepairVideoAddsFiveForceUpToTheMaximum) {
    struct Case {
        int force, max, expected;
    };
    for (const auto& c : {Case{2, 10, 7}, Case{2, 6, 6}, Case{0, 10, 5}}) {
        auto tool = std::make_shared<Tool>(c.force, c.max);
        PlayContext play;
        play.tool = tool;
        MatchScene::SetPlay(play);
        ToolRepairWindow::RepairByVideo();
        EXPECT_EQ(tool->force, c.expected) << c.force << " of " << c.max;
    }
}

TEST_F(LocalizedUi, EveryKeyTheGameUsesHasATextInEveryLanguage) {
    std::set<std::string> keys;
    // Keys written in the code: the lookups, the windows made from keys, the tutorial steps.
    const std::regex uses(
        R"re((?:\bTr|TrFormat|ShowTutorial)\("([a-z0-9_]+)")re"
        R"re(|make_shared<MessageWindow>\(\s*"([a-z0-9_]+)",\s*"([a-z0-9_]*)"(?:,\s*"([a-z0-9_]*)")?(?:,\s*"([a-z0-9_]*)")?)re");
    const auto src = std::filesystem::path(RM_SOURCE_ROOT) / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        const std::string text = ReadText(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), uses); it != std::sregex_iterator();
             ++it)
            for (size_t g = 1; g < it->size(); ++g)
                if ((*it)[g].matched && (*it)[g].length() > 0) keys.insert((*it)[g].str());
    }
    ASSERT_GT(files, 50);
    // Keys composed from content: the description of every level.
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded) << loaded.error;
    for (size_t i = 0; i < loaded.content->levelSets.size(); ++i)
        keys.insert("level_" + std::to_string(i + 1) + "_description");
    for (const char* used : {"mission_title", "button_map", "header_moves", "ads_skip", "tool_repair_video"})
        EXPECT_TRUE(keys.contains(used)) << used << " was not found in the code: the scan is broken";

    std::string error;
    auto tables = CsvLocalization::Load(AssetPath("localization"), error);
    ASSERT_TRUE(tables) << error;
    for (const auto& language : tables->Languages())
        for (const auto& key : keys)
            EXPECT_TRUE(language.texts.contains(key)) << key << " has no text in " << language.code;
}
