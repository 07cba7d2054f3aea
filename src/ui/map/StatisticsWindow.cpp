/*
 * Fills the statistics popup from two independent sources: the player gives the level and
 * experience bar, GameStatistic the four totals and the daily chart. Either may be absent, and its
 * part is then left out. Build places the rows from top to bottom and hands the remaining position
 * to BuildChart.
 */
#include "ui/map/StatisticsWindow.h"

#include "platform/services/LocalizationService.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "player/GameStatistic.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/map/DailyChart.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapWidgets.h"

#include <cmath>

using namespace MapLook;

StatisticsWindow::StatisticsWindow() : MapPopup("StatisticsWindow", {30, 124, 480, 720}) {}

// Only the level and experience events are followed; the totals and the chart show what they were
// when Build last ran.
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
        // Levels count from 0 and are shown from 1, so level 0 reads as 1.
        const int level = p->DiffLevel();
        Text(content, {20, 70, 200, 40}, TrFormat("main_player_level_number", std::to_string(level + 1)), 24,
             true)
            ->SetName("StatsLevel");
        // The text shows experience against the next level's threshold, while the bar below is
        // given the thresholds of both the current and the next level.
        const int next = p->GetLevelExperience(level + 1);
        Text(content, {250, 70, 210, 40}, std::to_string(p->Experience()) + "/" + std::to_string(next), 22)
            ->SetName("StatsExperience");
        auto bar = Node::Create<Panel>(&content, "Bar", Rect{20, 114, 440, 22}, Color{0, 0, 0, 0.4f});
        bar->cornerRadius = 11;
        const float fill = MapHeader::ExperienceFill(p->Experience(), p->GetLevelExperience(level), next);
        // The width never drops below 22, twice the corner radius, so the rounded ends keep their
        // shape: a fill of 0.5 is 220 wide, and 0.02 would be 8.8 but becomes 22.
        auto f = Node::Create<Panel>(bar.get(), "Fill", Rect{0, 0, std::max(22.0f, 440 * fill), 22},
                                     Color{0.98f, 0.75f, 0.2f, 1});
        f->cornerRadius = 11;
        // Because of that minimum width an empty bar would still show a stub, so it is made
        // transparent.
        f->alpha = fill > 0 ? 1.0f : 0.0f;
    }
    auto* stats = GameStatistic::Instance();
    if (!stats) return;
    struct Line {
        const char* icon;
        std::string text;
        bool cube;
    };
    // The two volumes are cut to whole numbers, so 12.9 reads as 12; `cube` marks the lines that
    // get the volume symbol after the number.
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
    // Four rows of 60 with gaps of 6 take y from 150 to 414, so the chart starts at 418. Another
    // row would push the chart and its legend past the window's height of 720.
    float y = 150;
    int i = 0;
    for (const auto& line : lines) {
        auto& row = Row(content, {20, y, 440, 60}, "StatsLine");
        Icon(row, {10, 6, 48, 48}, line.icon);
        auto* t =
            Text(row, {70, 0, 362, 60}, line.text + (line.cube ? " " + Tr("stats_volume_symbol") : ""), 22);
        t->align = TextAlign::Left;
        t->SetName("StatsValue" + std::to_string(i++));
        y += 66;
    }
    BuildChart(content, *stats, y + 4);
}

void StatisticsWindow::BuildChart(Node& content, const GameStatistic& stats, float y) {
    auto* title = Text(content, {20, y, 440, 26}, Tr("stats_chart_title"), 18, true);
    title->color = {1, 0.86f, 0.45f, 1};
    auto& row = Row(content, {20, y + 28, 440, 220}, "StatsChart");
    const auto& daily = stats.Daily();
    // Has to return here, as front() and back() below need at least one day.
    if (daily.empty()) {
        Text(row, {20, 0, 400, 220}, Tr("stats_chart_empty"), 18)->wrap = true;
        return;
    }
    std::vector<DailyChart::Day> days;
    for (const auto& d : daily)
        days.push_back({d.capitalization, d.sorted, d.recycled});
    // `days` is moved into the chart, so the labels below read `daily` instead. The volume's top
    // is rounded up, so that the printed number is not below the scale: 12.3 reads as 13.
    auto chart = Node::Create<DailyChart>(&row, Rect{16, 30, 408, 150}, std::move(days));
    // The tops of both scales, over the plot's corners, and the first and last day under it.
    auto* volume =
        Text(row, {12, 4, 200, 24},
             TrFormat("stats_chart_volume", std::to_string(static_cast<int>(std::ceil(chart->VolumeTop()))) +
                                                " " + Tr("stats_volume_symbol")),
             15);
    volume->align = TextAlign::Left;
    auto* capital = Text(row, {228, 4, 200, 24}, CoinsText(chart->CapitalizationTop()) + "$", 15);
    capital->align = TextAlign::Right;
    capital->color = DailyChart::CapitalizationColor;
    // Takes the first five characters of the day's text; a shorter text is used whole. With a
    // single day both labels are the same.
    auto* first = Text(row, {12, 184, 120, 24}, daily.front().day.substr(0, 5), 15);
    first->align = TextAlign::Left;
    auto* last = Text(row, {308, 184, 120, 24}, daily.back().day.substr(0, 5), 15);
    last->align = TextAlign::Right;
    // The legend under the plot.
    float x = 20;
    // The swatches use the chart's own colour constants, so the legend follows a change of colour
    // there. Entries start at x = 20, 168 and 316, and the last text ends at 462, inside the
    // window's 480.
    for (const auto& [key, color] : {std::pair{"stats_chart_capital", DailyChart::CapitalizationColor},
                                     std::pair{"stats_chart_sorted", DailyChart::SortedColor},
                                     std::pair{"stats_chart_recycled", DailyChart::RecycledColor}}) {
        // Placed on `content`, not on the row: the row ends at y + 248 and the legend sits just
        // below it.
        auto swatch = Node::Create<Panel>(&content, "Legend", Rect{x, y + 258, 16, 16}, color);
        swatch->cornerRadius = 3;
        auto* text = Text(content, {x + 22, y + 252, 124, 28}, Tr(key), 15);
        text->align = TextAlign::Left;
        x += 148;
    }
}
