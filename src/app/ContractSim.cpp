/*
 * Plays contracts with the map bot in a headless game and turns the outcome into text lines, JSON
 * and an SVG picture. RunContractSim hands RunGame a loop that steps the bot, moves a frame-driven
 * clock and fills one ContractSimReport. The line, summary, JSON and plot functions read that
 * report and change nothing, so they can be called in any order afterwards. RunContractSimCommand
 * ties both halves together and folds game status, failed file writes and an early stop into one
 * exit code.
 */
#include "app/ContractSim.h"

#include "app/BoardDriver.h"
#include "app/CommandLine.h"
#include "app/FrameClock.h"
#include "app/GameRunner.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/SceneManager.h"
#include "sequencing/SimpleTween.h"
#include "services/LocalAdNetworks.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {
// A fixed first instant, so that a seed plays the same timers on every day.
constexpr WallTime SimStart{std::chrono::hours(24 * 365 * 56)};
// Pauses the bot waits for a contract before the run ends as a dead end.
constexpr int MaxWaits = 6;

// A bar on the terminal while a run takes longer than a second; nothing when stderr is a file.
class ProgressBar {
  public:
    explicit ProgressBar(int total) : total(total), shown(isatty(fileno(stderr)) != 0) {}
    ~ProgressBar() { Clear(); }
    void Clear() {
        // Carriage return plus the erase code wipes the bar, so the next printed line starts on an
        // empty row. Without a drawn bar nothing is sent, which keeps escape codes out of a
        // redirected stderr.
        if (drawn) std::cerr << "\r\033[K" << std::flush;
        drawn = false;
    }
    void Show(int done) {
        if (!shown || std::chrono::steady_clock::now() - begun < std::chrono::seconds(1)) return;
        constexpr int Width = 30;
        // 5 of 20 gives 5 * 30 / 20 = 7 hashes and 23 dots. done must stay within 0 and total:
        // beyond it Width - filled turns negative and the cast makes a huge length.
        const int filled = total > 0 ? done * Width / total : Width;
        std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(Width - filled), '.') << "] " << done << '/'
                  << total << " contracts" << std::flush;
        drawn = true;
    }

  private:
    int total;
    bool shown;
    bool drawn = false;
    // Set on construction, before RunGame starts, so loading time counts towards the one second.
    std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
};

// A stream of its own keeps the fixed format and precision from sticking to the caller's stream.
std::string Fixed(double v, int digits = 1) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

struct Rate {
    int plays = 0, won = 0;
};

// The ordered map yields levels in ascending order, which the table rows and the bars rely on. A
// level nobody played has no entry.
std::map<int, Rate> RatesByDifficulty(const ContractSimReport& report) {
    std::map<int, Rate> rates;
    for (const auto& p : report.plays) {
        auto& r = rates[p.difficulty];
        ++r.plays;
        r.won += p.won ? 1 : 0;
    }
    return rates;
}

// Dead ends met during waits are counted through the play that followed them; those after the last
// finished contract belong to no play and are not in this number.
int DeadEnds(const ContractSimReport& report) {
    int n = 0;
    for (const auto& p : report.plays)
        n += static_cast<int>(p.deadEnds.size());
    return n;
}
} // namespace

std::string ContractLine(const ContractPlay& p) {
    std::ostringstream line;
    line << "contract " << p.number << ": location " << p.location << ", level " << p.difficulty << ", "
         << (p.volume ? "volume" : "targets") << " on " << p.layout << ", " << (p.won ? "won" : "lost");
    if (p.won) line << ' ' << p.stars << (p.stars == 1 ? " star" : " stars");
    if (p.ranDry) line << " (out of pieces)";
    // A contract's play goes on past the layout's moves: its budget is the moves that earn three stars.
    line << ", moves " << p.moves << '/' << p.threeStarMoves;
    // A limit of 0 leaves the board's own figure out.
    if (p.movesLimit > 0) line << " (board " << p.movesLimit << ')';
    line << ", coins " << Fixed(p.coins, 0) << ", parts " << p.parts << ", experience " << p.experience
         << ", player level " << p.level << ", storage " << Fixed(p.storageUsed) << '/'
         << Fixed(p.storageFull, 0) << ", at " << Fixed(p.minutes) << " min";
    for (const auto& d : p.deadEnds)
        line << "; dead end: " << d;
    return line.str();
}

std::string ContractSummary(const ContractSimReport& report) {
    std::ostringstream out;
    int won = 0, stars = 0;
    for (const auto& p : report.plays) {
        won += p.won ? 1 : 0;
        stars += p.stars;
    }
    out << "level  contracts  win rate\n";
    // 3 won of 8 prints 37.5%; the 100.0 in front keeps the division from being a whole-number
    // one.
    for (const auto& [level, r] : RatesByDifficulty(report))
        out << std::setw(5) << level << std::setw(11) << r.plays << std::setw(9)
            << Fixed(100.0 * r.won / std::max(1, r.plays)) << "%\n";
    out << "contracts: " << report.plays.size() << ", won: " << won << ", stars: " << stars
        << ", dead ends: " << DeadEnds(report);
    if (!report.plays.empty()) {
        // The last play holds the closing balances, so they are read from it and not summed. A run
        // without plays leaves them out.
        const auto& last = report.plays.back();
        out << ", coins " << Fixed(last.coins, 0) << ", parts " << last.parts << ", experience "
            << last.experience << ", player level " << last.level;
    }
    out << ", game time " << Fixed(report.gameSeconds / 60) << " min\n";
    for (const auto& w : report.unknownWindows)
        out << "unknown window: " << w << '\n';
    if (!report.stopped.empty()) out << "stopped: " << report.stopped << '\n';
    return out.str();
}

Json ContractReportJson(const ContractSimReport& report) {
    // Made an array up front, so a run without plays still writes an empty list.
    Json plays = Json::array();
    for (const auto& p : report.plays)
        plays.push_back({{"number", p.number},
                         {"location", p.location},
                         {"difficulty", p.difficulty},
                         {"kind", p.volume ? "volume" : "targets"},
                         {"layout", p.layout},
                         {"won", p.won},
                         {"ranDry", p.ranDry},
                         {"stars", p.stars},
                         {"moves", p.moves},
                         {"movesLimit", p.movesLimit},
                         {"threeStarMoves", p.threeStarMoves},
                         {"frames", p.frames},
                         {"gameMinutes", p.minutes},
                         {"coins", p.coins},
                         {"parts", p.parts},
                         {"experience", p.experience},
                         {"playerLevel", p.level},
                         {"storageUsed", p.storageUsed},
                         {"storageFull", p.storageFull},
                         {"deadEnds", p.deadEnds},
                         {"nodes", p.nodes},
                         {"tweens", p.tweens}});
    // JSON member names are text, hence the level number goes through to_string.
    Json rates = Json::object();
    for (const auto& [level, r] : RatesByDifficulty(report))
        rates[std::to_string(level)] = {{"contracts", r.plays}, {"won", r.won}};
    int won = 0, stars = 0;
    for (const auto& p : report.plays) {
        won += p.won ? 1 : 0;
        stars += p.stars;
    }
    Json total = {{"contracts", report.plays.size()},
                  {"won", won},
                  {"stars", stars},
                  {"deadEnds", DeadEnds(report)},
                  {"byLevel", rates},
                  {"gameSeconds", report.gameSeconds},
                  {"unknownWindows", report.unknownWindows},
                  {"stopped", report.stopped}};
    // These four keys are absent when nothing was played; a reader of the JSON must allow for
    // that.
    if (!report.plays.empty()) {
        const auto& last = report.plays.back();
        total["coins"] = last.coins;
        total["parts"] = last.parts;
        total["experience"] = last.experience;
        total["playerLevel"] = last.level;
    }
    return {{"contracts", plays}, {"total", total}};
}

namespace {
// One line chart of `values` over the contracts in the box at `top`.
void Chart(std::ostream& svg, float top, const std::string& title, const std::string& colour,
           const std::vector<double>& values) {
    constexpr float Left = 60, Width = 700, Height = 120;
    // Starting from 0 pins the bottom of the chart to zero. The top is the largest value, so a
    // storage chart peaking at 40% touches the upper edge.
    double most = 0;
    for (double v : values)
        most = std::max(most, v);
    // All zeros, or no values, would divide by zero below; with 1 the line lies flat on the
    // bottom.
    if (most <= 0) most = 1;
    svg << "<text x='" << Left << "' y='" << top - 6 << "'>" << title << " (max " << Fixed(most, 0)
        << ")</text>\n<rect x='" << Left << "' y='" << top << "' width='" << Width << "' height='" << Height
        << "' fill='none' stroke='#999'/>\n<polyline fill='none' stroke='" << colour
        << "' stroke-width='2' points='";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Three values land at x 60, 410 and 760. A single value stays at the left edge, since
        // size - 1 would be 0.
        const double x =
            Left + (values.size() > 1 ? Width * static_cast<double>(i) / (values.size() - 1) : 0);
        // SVG's y grows downwards, so the height is taken off the bottom edge: with top 30, half
        // of the maximum gives 30 + 120 - 60 = 90.
        const double y = top + Height - Height * values[i] / most;
        svg << Fixed(x) << ',' << Fixed(y) << ' ';
    }
    svg << "'/>\n";
}
} // namespace

std::string ContractPlotSvg(const ContractSimReport& report) {
    std::vector<double> coins, level, storage;
    for (const auto& p : report.plays) {
        coins.push_back(p.coins);
        level.push_back(p.level);
        // A storage size of 0 counts as 0% and avoids the division.
        storage.push_back(p.storageFull > 0 ? 100.0 * p.storageUsed / p.storageFull : 0);
    }
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='760' font-family='sans-serif' "
           "font-size='14'>\n<rect width='800' height='760' fill='white'/>\n";
    Chart(svg, 30, "coins over " + std::to_string(report.plays.size()) + " contracts", "#c80", coins);
    Chart(svg, 190, "player level", "#06c", level);
    Chart(svg, 350, "storage used, %", "#393", storage);
    const auto rates = RatesByDifficulty(report);
    svg << "<text x='60' y='500'>won contracts per difficulty level, %</text>\n"
           "<rect x='60' y='510' width='700' height='200' fill='none' stroke='#999'/>\n";
    // Four levels get 175 units each; 8 are taken off when drawing, which leaves a gap between
    // bars.
    const float bar = rates.empty() ? 0 : 700.0f / static_cast<float>(rates.size());
    float x = 60;
    for (const auto& [lvl, r] : rates) {
        // The box is 200 high with its base at 710, so 3 won of 4 gives a bar of 150 starting at y
        // 560.
        const double h = 200.0 * r.won / std::max(1, r.plays);
        // The rate is written inside the bar, 18 below its top, when the bar is taller than 24; a
        // lower one gets it 6 above its top.
        svg << "<rect x='" << Fixed(x + 4) << "' y='" << Fixed(710 - h) << "' width='" << Fixed(bar - 8)
            << "' height='" << Fixed(h) << "' fill='#69c'/>\n<text x='" << Fixed(x + bar / 2 - 8)
            << "' y='730'>" << lvl << "</text>\n<text x='" << Fixed(x + bar / 2 - 14) << "' y='"
            << Fixed(h > 24 ? 728 - h : 704 - h) << "'>" << Fixed(100.0 * r.won / std::max(1, r.plays), 0)
            << "</text>\n";
        x += bar;
    }
    svg << "</svg>\n";
    return svg.str();
}

ContractSimReport RunContractSim(const SimOptions& options, std::ostream* out) {
    // Held until this function returns, so it spans the whole game.
    const InlineAdJobs repeatable(true);
    ContractSimReport report;
    AppOptions app;
    app.headless = true;
    app.dataDir = options.dataDir;
    app.root = options.root;
    app.seed = options.seed;
    app.throwaway = true;
    // With neither record nor replay set, RunGame makes no clock of its own and this one stays in
    // force during the loop.
    FrameClock clock(SimStart, EngineOptions{}.targetFrameRate);
    SetClock(&clock);
    Log::SetQuiet(true);
    ProgressBar progress(options.contracts);
    report.status = RunGame(app, [&](Engine& engine) {
        std::int64_t frames = 0;
        // PlayGame gets no clock here, so this subscription is what moves the time. It must stand
        // before the bot runs its first frame.
        auto tick = engine.FrameStartEvent.Subscribe([&](std::int64_t frame) {
            frames = frame;
            clock.SetFrame(frame);
        });
        BoardDriver driver(engine);
        MapBot bot(driver, options.bot, options.location);
        // waits counts failures in a row, pauses all clock jumps. The last branch below first
        // stores the dead ends, then raises waits: the seventh failure in a row ends the run.
        int waits = 0, pauses = 0;
        std::vector<std::string> met; // dead ends met while waiting, told with the next contract
        // n moves on only after a finished contract, so a failed attempt is tried again under the
        // same number.
        for (int n = 1; n <= options.contracts;) {
            ContractPlay played;
            played.number = n;
            const bool ok = bot.PlayContract(played, options.maxFrames);
            // Wiped before printing, or the contract's line would run into the bar.
            progress.Clear();
            if (ok) {
                played.minutes =
                    std::chrono::duration<double, std::ratio<60>>(clock.Now() - SimStart).count();
                // Put in front, as they happened before this contract's own.
                played.deadEnds.insert(played.deadEnds.begin(), met.begin(), met.end());
                for (Node* root : {&SceneManager::Get().Root(), &SceneManager::Get().Persistent()})
                    root->Visit([&played](Node&) { ++played.nodes; });
                played.tweens = static_cast<int>(SimpleTween::TweenObjects().size());
                met.clear();
                if (out) *out << ContractLine(played) << '\n' << std::flush;
                report.plays.push_back(played);
                progress.Show(n++);
                waits = 0;
            } else if (!bot.Stopped().empty()) {
                // A bot that gives a reason for stopping ends the run at once, without further
                // waits.
                report.stopped = bot.Stopped();
                break;
            } else if (met.insert(met.end(), played.deadEnds.begin(), played.deadEnds.end()),
                       ++waits > MaxWaits) {
                // Nothing to play however long the player waits.
                report.stopped = played.deadEnds.empty() ? "no contract to play" : played.deadEnds.front();
                if (out) *out << "dead end: " << report.stopped << '\n';
                break;
            }
            // Also runs after the last contract, so gameSeconds includes a closing pause that the
            // last play's minutes lack.
            clock.Move(std::chrono::seconds(options.pauseSeconds));
            ++pauses;
            driver.RunFrames(2); // the timers see the pause
        }
        report.unknownWindows = bot.UnknownWindows();
        // At 30 frames per second, 9000 frames and 4 pauses of 60 seconds make 300 + 240 = 540.
        report.gameSeconds = static_cast<double>(frames) / EngineOptions{}.targetFrameRate +
                             static_cast<double>(options.pauseSeconds) * static_cast<double>(pauses);
        return static_cast<int>(frames);
    });
    // RunGame can return early without resetting the clock, which would leave a pointer to this
    // local.
    SetClock(nullptr);
    return report;
}

int RunContractSimCommand(const SimOptions& options) {
    const auto report = RunContractSim(options, &std::cout);
    std::cout << ContractSummary(report);
    int code = report.status;
    auto write = [&code](const std::filesystem::path& path, const std::string& text) {
        if (path.empty()) return;
        std::ofstream file(path);
        file << text;
        file.close();
        // Checked after close, because buffered text may fail only when flushed. A failed open
        // ends here too, and the other file is still tried.
        if (!file) {
            std::cerr << "Cannot write " << path.string() << '\n';
            code = 1;
        }
    };
    write(options.json, DumpJson(ContractReportJson(report), 2) + '\n');
    write(options.plot, ContractPlotSvg(report));
    // A run that could not play its contracts says so in its status too.
    if (!report.stopped.empty() && code == 0) code = 1;
    return code;
}
