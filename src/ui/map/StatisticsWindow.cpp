#include "ui/map/StatisticsWindow.h"

#include "platform/services/LocalizationService.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "player/GameStatistic.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapWidgets.h"

using namespace MapLook;

StatisticsWindow::StatisticsWindow() : MapPopup("StatisticsWindow", {30, 170, 480, 580}) {}

void StatisticsWindow::awake() {
    MapPopup::awake();
    if (auto* p = MatchPlayer::Instance()) {
        Follow(p->ChangeDiffLevelEvent);
        Follow(p->ChangeExperienceEvent);
    }
}

void StatisticsWindow::Open() {
    Show<StatisticsWindow>();
}

void StatisticsWindow::Build(Node& content) {
    captionLabel->text = Tr("stats_title");
    if (auto* p = MatchPlayer::Instance()) {
        const int level = p->DiffLevel();
        Text(content, {20, 70, 200, 40}, TrFormat("main_player_level_number", std::to_string(level + 1)), 24,
             true)
            ->SetName("StatsLevel");
        const int next = p->GetLevelExperience(level + 1);
        Text(content, {250, 70, 210, 40}, std::to_string(p->Experience()) + "/" + std::to_string(next), 22)
            ->SetName("StatsExperience");
        auto bar = Node::Create<Panel>(&content, "Bar", Rect{20, 114, 440, 22}, Color{0, 0, 0, 0.4f});
        bar->cornerRadius = 11;
        const float fill = MapHeader::ExperienceFill(p->Experience(), p->GetLevelExperience(level), next);
        auto f = Node::Create<Panel>(bar.get(), "Fill", Rect{0, 0, std::max(22.0f, 440 * fill), 22},
                                     Color{0.98f, 0.75f, 0.2f, 1});
        f->cornerRadius = 11;
        f->alpha = fill > 0 ? 1.0f : 0.0f;
    }
    auto* stats = GameStatistic::Instance();
    if (!stats) return;
    struct Line {
        const char* icon;
        std::string text;
        bool cube;
    };
    const Line lines[] = {
        {"art/ui/coin.svg", TrFormat("stats_money_total", CoinsText(stats->GetCaptalization())), false},
        {"art/ui/contract.svg",
         TrFormat("stats_contracts_finished", std::to_string(stats->GetCompleteContrCount())), false},
        {"art/ui/storage.svg",
         TrFormat("stats_waste_sorted", std::to_string(static_cast<int>(stats->GetSortedVolume()))), true},
        {"art/ui/plant.svg",
         TrFormat("stats_waste_recycled", std::to_string(static_cast<int>(stats->GetRecycledVolume()))),
         true},
    };
    float y = 156;
    int i = 0;
    for (const auto& line : lines) {
        auto& row = Row(content, {20, y, 440, 90}, "StatsLine");
        Icon(row, {10, 10, 70, 70}, line.icon);
        auto* t =
            Text(row, {92, 0, 340, 90}, line.text + (line.cube ? " " + Tr("stats_volume_symbol") : ""), 22);
        t->align = TextAlign::Left;
        t->SetName("StatsValue" + std::to_string(i++));
        y += 100;
    }
}
