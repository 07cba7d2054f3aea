/*
 * Checks the language control in a running interface and the texts the game depends on. The first
 * two tests follow a language change from the localization service or the language window to the
 * control's label and flag, to a window already open, and to the store. The last one collects text
 * keys from the sources and the content files, then looks each of them up in each language table.
 * The scan rests on how keys are written in the code, so it checks its own catch before the tables
 * are judged.
 */
#include "ui/LocalizeControl.h"

#include "UiServicesFixture.h"
#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "economy/GarbageItem.h"
#include "platform/Json.h"
#include "platform/TextFile.h"
#include "platform/render/AssetRoot.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/CsvLocalization.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"

#include <regex>
#include <set>

TEST_F(LocalizedUi, TheDisplayShowsTheFirstOptionHoldingTheCurrentLanguage) {
    ASSERT_TRUE(Localization()->SetCurrentLanguage("ru"));
    // The matching option stands second, so a control that simply took the first one would fail
    // here.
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
    // English is not among the options either, so a change made while the control is alive must
    // also leave the display alone.
    ASSERT_TRUE(Localization()->SetCurrentLanguage("en"));
    EXPECT_EQ(other->label->text, "Deutsch");
}

TEST_F(LocalizedUi, ChoosingALanguageClosesTheWindowAndOpenWindowsRedraw) {
    auto control = Node::Create<LocalizeControl>(canvas.get(), Rect{0, 0, 190, 56});
    // Opened before the language window and kept open: this is the window that has to redraw in
    // place when the language changes.
    gui->ShowLoose();
    Frames(10);
    auto* failed = Open<LooseWindow>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->titleLabel->text, "Level failed");
    // From here two windows are open at once, the language window and the one whose title is
    // checked again at the end.
    control->ShowPU();
    Frames(10);
    auto* window = Open<LanguageWindow>();
    ASSERT_NE(window, nullptr);
    // Guards the index 1 used below.
    ASSERT_EQ(window->lines.size(), 2u);
    EXPECT_EQ(window->lines[1]->elementName->text, "Русский");
    // Raises the click directly, with no pointer input, so the test does not depend on where the
    // line is laid out.
    window->lines[1]->ClickEvent.Raise();
    Frames(10);
    EXPECT_EQ(Open<LanguageWindow>(), nullptr) << "the window closed";
    // Read through the pointer taken before the change: the same window shows the new text, it was
    // not opened anew.
    EXPECT_EQ(failed->titleLabel->text, "Уровень не пройден");
    EXPECT_EQ(failed->replayButton->GetLabel().text, "Заново");
    EXPECT_EQ(control->label->text, "Русский");
    EXPECT_EQ(store.GetString(CsvLocalization::LanguageKey), "ru") << "kept for the next start";
}

TEST_F(LocalizedUi, EveryKeyTheGameUsesHasATextInEveryLanguage) {
    std::set<std::string> keys;
    // Keys written in the code: the lookups, the windows made from keys, the tutorial steps, the
    // economy's replies and notices.
    const std::regex uses(
        R"re((?:\bTr|TrFormat|TrFill|ShowTutorial|Refused|Done)\(\s*"([a-z0-9_]+)")re"
        R"re(|UpgradeNotice\{\s*(?:\{\}|"([a-z0-9_]+)"),\s*"([a-z0-9_]+)")re"
        R"re(|make_shared<MessageWindow>\(\s*"([a-z0-9_]+)",\s*"([a-z0-9_]*)"(?:,\s*"([a-z0-9_]*)")?(?:,\s*"([a-z0-9_]*)")?)re");
    const auto src = std::filesystem::path(RM_SOURCE_ROOT) / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        // Kept in a named string, because the regex iterators point into it for the whole loop. A
        // file that cannot be read counts as empty and adds no keys.
        const std::string text = ReadTextFile(entry.path()).value_or("");
        // Group 0 is the whole match, so the keys start at group 1. Groups of the alternatives
        // that did not match are skipped, and so are empty literals.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), uses); it != std::sregex_iterator();
             ++it)
            for (size_t g = 1; g < it->size(); ++g)
                if ((*it)[g].matched && (*it)[g].length() > 0) keys.insert((*it)[g].str());
    }
    // With a wrong source folder the scan would find next to nothing, and the table check would
    // pass without having checked much.
    ASSERT_GT(files, 50);
    // Keys composed from content: the description of every level.
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded) << loaded.error;
    // Level keys count from 1 while the index counts from 0: the first set asks for
    // level_1_description.
    for (size_t i = 0; i < loaded.content->levelSets.size(); ++i)
        keys.insert("level_" + std::to_string(i + 1) + "_description");
    // Keys composed from the economy's content: the names of the garbage kinds and of the plants.
    auto content = [](const char* file) {
        return ParseJson(ReadTextFile(std::filesystem::path(RM_SOURCE_ROOT) / "content" / file).value_or(""))
            .value_or(Json{});
    };
    const Json garbage = content("garbage.json"), plants = content("plants.json");
    for (const auto& item : garbage["garbageItems"])
        keys.insert(GarbageItem::NameKey(item["ID"].get<int>()));
    for (const auto& plant : plants["plants"]) {
        // An id of 7 would ask for 7_plant_name and 7_plant_description, so a plant added to the
        // content needs both texts in each language.
        keys.insert(std::to_string(plant["id"].get<int>()) + "_plant_name");
        keys.insert(std::to_string(plant["id"].get<int>()) + "_plant_description");
    }
    ASSERT_TRUE(keys.contains("1003_element_name"));
    // Samples known to be used. If a helper were renamed, the pattern would quietly find fewer
    // keys and the loop below would prove less; these lines make that visible.
    for (const char* used : {"mission_title", "button_map", "header_moves", "ads_skip", "tool_repair_video",
                             "storage_sold", "plant_upgrade_done_title", "tool_moves"})
        EXPECT_TRUE(keys.contains(used)) << used << " was not found in the code: the scan is broken";

    std::string error;
    auto tables = CsvLocalization::Load(AssetPath("localization"), error);
    ASSERT_TRUE(tables) << error;
    // Goes from the used keys to the tables only, so a text that no key asks for does not fail the
    // test.
    for (const auto& language : tables->Languages())
        for (const auto& key : keys)
            EXPECT_TRUE(language.texts.contains(key)) << key << " has no text in " << language.code;
}
