/*
 * Tests the simulator that lets a bot play the game, from its command line to its reports. The
 * option tables go through Parse and compare the resulting options field by field. The other tests
 * call RunSim for single levels or RunContractSim for contracts played from the map, and check the
 * returned report against the lines written to the stream. Runs that name no data folder do not
 * depend on an earlier test, while the save tests prepare a folder of their own first.
 */
#include "ParseArgs.h"
#include "app/CommandLine.h"
#include "app/ContractSim.h"
#include "app/SimRunner.h"
#include "platform/ChildProcess.h"
#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The defaults are what a bare sim command must give, so a row spells out only what its arguments
// change. Rows that must be refused need no more than ok = false.
struct SimCase {
    std::vector<std::string> args;
    bool ok;
    int first = 0, last = 0, runs = 1;
    std::uint32_t seed = 1;
    int maxFrames = SimOptions{}.maxFrames;
    std::string dataDir = {};
    BotStrategy bot = BotStrategy::Greedy;
};
} // namespace

TEST(SimCommandLine, OptionsTable) {
    // General options may stand before or after the subcommand, and the later one wins: seed 7
    // before sim and 8 after it gives 8. A range may hold a single level, 7-7, but must not run
    // backwards, start at 0 or carry trailing characters.
    const std::vector<SimCase> cases = {
        {{"sim"}, true},
        {{"sim", "--level", "3"}, true, 3, 3},
        {{"sim", "--levels", "2-5", "--runs", "4"}, true, 2, 5, 4},
        {{"sim", "--levels", "7-7"}, true, 7, 7},
        {{"sim", "--seed", "9", "--max-frames", "100"}, true, 0, 0, 1, 9, 100},
        {{"--seed", "7", "sim"}, true, 0, 0, 1, 7},
        {{"--seed", "7", "sim", "--seed", "8"}, true, 0, 0, 1, 8},
        {{"sim", "--data-dir", "/tmp/sim-here"}, true, 0, 0, 1, 1, SimOptions{}.maxFrames, "/tmp/sim-here"},
        {{"--data-dir", "/tmp/named", "sim"}, true, 0, 0, 1, 1, SimOptions{}.maxFrames, "/tmp/named"},
        {{"sim", "--bot", "first"}, true, 0, 0, 1, 1, SimOptions{}.maxFrames, "", BotStrategy::First},
        {{"sim", "--bot", "greedy"}, true, 0, 0, 1, 1, SimOptions{}.maxFrames, "", BotStrategy::Greedy},
        {{"sim", "--bot", "clever"}, false},
        {{"sim", "--levels", "5-2"}, false},
        {{"sim", "--levels", "0-2"}, false},
        {{"sim", "--levels", "2"}, false},
        {{"sim", "--levels", "1-2x"}, false},
        {{"sim", "--level", "0"}, false},
        {{"sim", "--level", "1", "--levels", "1-2"}, false},
        {{"sim", "--runs", "0"}, false},
        {{"sim", "--max-frames", "-5"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const auto r = Parse(c.args);
        if (!c.ok) {
            EXPECT_FALSE(r.options);
            EXPECT_NE(r.exitCode, 0);
            // A refused command line has no options to read, so the checks below would dereference
            // nothing.
            continue;
        }
        ASSERT_TRUE(r.options) << r.message;
        ASSERT_TRUE(r.options->sim);
        const auto& s = *r.options->sim;
        EXPECT_EQ(s.firstLevel, c.first);
        EXPECT_EQ(s.lastLevel, c.last);
        EXPECT_EQ(s.runs, c.runs);
        EXPECT_EQ(s.seed, c.seed);
        EXPECT_EQ(s.maxFrames, c.maxFrames);
        EXPECT_EQ(s.bot, c.bot);
        // Without a folder named the sim must not fall back to the player's real save.
        EXPECT_EQ(s.dataDir, std::filesystem::path(c.dataDir));
    }
}

TEST(SimCommandLine, WithoutTheSubcommandNothingIsSimulated) {
    const auto r = Parse({"--headless", "--frames", "3"});
    ASSERT_TRUE(r.options);
    EXPECT_FALSE(r.options->sim);
}

TEST(SimRunner, PlaysTheFirstLevelOnceAndWinsIt) {
    SimOptions options;
    options.firstLevel = options.lastLevel = 1;
    options.runs = 1;
    // Seed 1 is one of the rare plays the greedy bot loses.
    options.seed = 2;
    std::ostringstream out;
    const auto report = RunSim(options, &out);
    ASSERT_TRUE(report.loaded) << report.error;
    ASSERT_EQ(report.plays.size(), 1u);
    const auto& play = report.plays.front();
    EXPECT_EQ(play.level, 1);
    // The first level is made to be won by the greedy bot in nearly every play.
    EXPECT_EQ(play.outcome, SimOutcome::Won) << PlayLine(play);
    EXPECT_GT(play.moves, 0);
    EXPECT_LE(play.moves, play.movesLimit);
    EXPECT_GT(play.frames, 1);
    // The frame count may end one above the limit.
    EXPECT_LE(play.frames, options.maxFrames + 1);
    // The stream gets the line of the play and nothing more; the summary is a separate text made
    // from the report.
    EXPECT_EQ(out.str(), PlayLine(play) + '\n');
    EXPECT_NE(SimSummary(report).find("plays: 1, won: 1"), std::string::npos) << SimSummary(report);
}

TEST(SimRunner, SummaryCountsEachLevel) {
    SimReport report;
    report.loaded = true;
    // Built by hand, so no game runs. Level 2 has one win in two plays, 50.0%, and (10 + 20) / 2 =
    // 15.0 moves on average. The stalled play of level 5 counts as a play that was not won.
    report.plays = {{2, 0, SimOutcome::Won, 10, 20, 0, 300},
                    {2, 1, SimOutcome::Lost, 20, 20, 0, 400},
                    {5, 0, SimOutcome::Stalled, 3, 15, 0, 900}};
    const auto summary = SimSummary(report);
    // The spaces are part of the expectation: changing a column's width breaks these checks.
    EXPECT_NE(summary.find("    2      2     50.0%        15.0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("    5      1      0.0%         3.0\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("plays: 3, won: 1\n"), std::string::npos) << summary;
}

// A run on a disk that takes no more bytes: the readable save opens, the bot plays, and the run
// says that its changes were not saved.
TEST(SimRunner, ADiskThatRefusesTheSavesIsReportedNotHidden) {
    TempDir dir;
    SimOptions options;
    options.firstLevel = options.lastLevel = 1;
    options.dataDir = dir.path;
    // This run, without a limit, leaves a good save in the folder for the limited run to open.
    ASSERT_TRUE(RunSim(options, nullptr).loaded);
    // The limit on file sizes must not reach the test process, so the body runs in a child. Its
    // findings come back only as an exit status: 9 the limit could not be set, 10 the run did not
    // load, 11 the number of plays is wrong, 12 the loss was not reported.
    const int status = ExitStatusOf([&] {
        if (!LimitFileSize(1)) return 9;
        const auto report = RunSim(options, nullptr);
        if (!report.loaded) return 10;
        if (report.plays.size() != 1) return 11;
        return report.unsaved ? 0 : 12;
    });
    EXPECT_EQ(status, 0);
}

TEST(SimRunner, ADamagedSaveIsToldBeforeThePlays) {
    TempDir dir;
    {
        // The inner block closes the stream before the run opens the file. The repeated byte gives
        // a file without the SQLite header, so it cannot be read as a database.
        std::ofstream junk(dir / "sortopolis.db", std::ios::binary);
        junk << std::string(8192, '\x5a');
    }
    SimOptions options;
    options.firstLevel = options.lastLevel = 1;
    options.dataDir = dir.path;
    std::ostringstream out;
    const auto report = RunSim(options, &out);
    ASSERT_TRUE(report.loaded) << report.error;
    EXPECT_NE(report.saveNotice.find("damaged"), std::string::npos) << report.saveNotice;
    // The notice must come first in the output, ahead of any line about a play.
    EXPECT_TRUE(out.str().starts_with(report.saveNotice + '\n'));
    // A damaged save does not stop the run: it still loads and its own changes are saved.
    EXPECT_FALSE(report.unsaved);
}

// A play depends only on its level, seed and bot: the second play of a run is the play a run of
// that seed alone makes, whatever the first one left behind.
TEST(SimRunner, APlayRepeatsFromItsSeedAlone) {
    struct Case {
        int level;
        int maxFrames;
    };
    const Case cases[] = {
        // 10 against 11 moves when the pool of tweens leaked.
        {1, 600},
        // The first play spends the profile's boosters and the loaded videos: the second one
        // then gave up (lost 4/30) where it wins alone; and a video's reward came back from the
        // ad network's thread a frame early or late.
        {14, SimOptions{}.maxFrames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SimOptions chained;
        chained.firstLevel = chained.lastLevel = c.level;
        chained.runs = 2;
        chained.maxFrames = c.maxFrames;
        SimOptions alone = chained;
        // Within a run the seed goes up by one per play, so the second play of a chain that begins
        // with seed 1 uses seed 2. This run starts there directly.
        alone.seed = 2;
        alone.runs = 1;
        const auto both = RunSim(chained, nullptr);
        const auto second = RunSim(alone, nullptr);
        ASSERT_EQ(both.plays.size(), 2u);
        ASSERT_EQ(second.plays.size(), 1u);
        // The play is taken by value and its run number cleared: it is 1 in the chain and 0 alone,
        // which would make equal plays print different lines.
        auto line = [](SimPlay p) {
            p.run = 0;
            return PlayLine(p);
        };
        EXPECT_EQ(line(both.plays[1]), line(second.plays[0]));
    }
}

TEST(SimCommandLine, ContractOptionsTable) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int contracts = 0;
        unsigned location = 0;
        int pause = SimOptions{}.pauseSeconds;
        BotStrategy bot = BotStrategy::Greedy;
    };
    // A pause needs a unit and is kept in seconds: 90s is 90, 2h is 7200, 1d is 86400. A bare
    // number, a negative one or an unknown unit is refused. Contracts cannot be combined with a
    // level, and the location and JSON options are refused without contracts.
    const std::vector<Case> cases = {
        {{"sim", "--contracts", "20"}, true, 20},
        {{"sim", "--contracts", "5", "--location", "2", "--pause", "90s"}, true, 5, 2, 90},
        {{"sim", "--contracts", "5", "--pause", "2h", "--bot", "random"},
         true,
         5,
         0,
         7200,
         BotStrategy::Random},
        {{"sim", "--contracts", "5", "--pause", "1d", "--json", "a.json", "--plot", "a.svg"},
         true,
         5,
         0,
         86400},
        {{"sim", "--contracts", "3", "--root", "."}, true, 3},
        {{"sim", "--contracts", "0"}, false},
        {{"sim", "--contracts", "5", "--level", "2"}, false},
        {{"sim", "--contracts", "5", "--pause", "10"}, false},
        {{"sim", "--contracts", "5", "--pause", "-3m"}, false},
        {{"sim", "--contracts", "5", "--pause", "5w"}, false},
        {{"sim", "--location", "2"}, false},
        {{"sim", "--json", "a.json"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const auto r = Parse(c.args);
        if (!c.ok) {
            EXPECT_FALSE(r.options);
            continue;
        }
        ASSERT_TRUE(r.options) << r.message;
        ASSERT_TRUE(r.options->sim);
        EXPECT_EQ(r.options->sim->contracts, c.contracts);
        EXPECT_EQ(r.options->sim->location, c.location);
        EXPECT_EQ(r.options->sim->pauseSeconds, c.pause);
        EXPECT_EQ(r.options->sim->bot, c.bot);
    }
    // The table has no column for the root, so its value is checked separately.
    const auto rooted = Parse({"sim", "--contracts", "1", "--root", "."});
    ASSERT_TRUE(rooted.options);
    EXPECT_EQ(rooted.options->sim->root, std::filesystem::path("."));
}

// A new profile plays two contracts from the map: each settles its price, stars and garbage,
// and the same totals reach the JSON and the picture.
TEST(ContractSim, ANewProfilePlaysContractsFromTheMapAndSettlesThem) {
    SimOptions options;
    options.contracts = 2;
    std::ostringstream out;
    const auto report = RunContractSim(options, &out);
    ASSERT_EQ(report.status, 0);
    EXPECT_TRUE(report.stopped.empty()) << report.stopped;
    EXPECT_TRUE(report.unknownWindows.empty());
    // Both plays are read by index below, so the test has to stop here if one is missing.
    ASSERT_EQ(report.plays.size(), 2u) << out.str();
    int stars = 0;
    for (const auto& p : report.plays) {
        SCOPED_TRACE(ContractLine(p));
        EXPECT_EQ(p.location, 1) << "a new player has only the first location";
        EXPECT_GT(p.moves, 0);
        EXPECT_TRUE(p.deadEnds.empty());
        EXPECT_EQ(p.won, p.stars >= 1) << "a won contract earns one to three stars, a lost one none";
        stars += p.stars;
    }
    const auto& first = report.plays[0];
    const auto& last = report.plays[1];
    // Experience is a running total, so the last play's figure holds the stars of both.
    EXPECT_EQ(last.experience, stars) << "the stars became experience";
    EXPECT_GT(first.storageUsed, 0) << "the collected garbage went to the storage";
    // Both times are taken after a play, so they differ by one pause and the last play. With a
    // pause of 600 seconds and 1800 frames at 30 a second that is 10 + 1 = 11 minutes; one minute
    // either way is allowed.
    EXPECT_NEAR(last.minutes - first.minutes, options.pauseSeconds / 60.0 + last.frames / 30.0 / 60, 1.0)
        << "the pause and the play moved the clock";
    EXPECT_EQ(out.str(), ContractLine(first) + '\n' + ContractLine(last) + '\n');

    const Json json = ContractReportJson(report);
    ASSERT_EQ(json["contracts"].size(), 2u);
    EXPECT_EQ(json["contracts"][1]["experience"], last.experience);
    EXPECT_EQ(json["total"]["stars"], stars);
    // The level in the totals is the one reached at the end, not a sum over the plays.
    EXPECT_EQ(json["total"]["playerLevel"], last.level);
    const std::string svg = ContractPlotSvg(report);
    EXPECT_TRUE(svg.starts_with("<svg"));
    std::size_t lines = 0;
    // The search resumes one character past the last match; from the match itself it would find
    // the same line again without end.
    for (auto at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << "coins, level and storage";
}
