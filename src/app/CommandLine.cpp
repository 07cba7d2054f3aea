/*
 * Turns the program's arguments into an options record, or into an exit code and a message when
 * parsing stops early. ParseCommandLine declares the main options and a "sim" subcommand, lets
 * CLI11 check them, then copies the results over, settling which folder and seed win. The duration
 * and level-range parsers serve twice, first as validators during the parse and afterwards to get
 * the values, so what the validator accepted converts again without failing.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <map>
#include <sstream>

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the path would become relative
    // to the current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "sortopolis";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "sortopolis";
    // With neither variable usable, the data goes under the folder the program was started from.
    return std::filesystem::current_path() / "sortopolis-data";
}

std::optional<int> ParseDuration(const std::string& text) {
    long long amount = 0;
    char unit = 0;
    std::istringstream in(text);
    // The peek refuses anything after the unit: "10m" passes, "10m5" and "10m " do not. Extraction
    // skips blanks, so "10 m" passes too. A number too large for long long fails the extraction
    // and is refused here.
    if (!(in >> amount >> unit) || in.peek() != std::char_traits<char>::eof() || amount < 0)
        return std::nullopt;
    const std::map<char, long long> seconds{{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
    const auto found = seconds.find(unit);
    // The limit is 365 days whatever the unit. Dividing the limit instead of multiplying the
    // amount avoids overflow: for "400d" the bound is 31536000 / 86400 = 365, so it is refused,
    // while "10m" is compared with 525600 and gives 600.
    if (found == seconds.end() || amount > 365LL * 86400 / found->second) return std::nullopt;
    // At most 31536000, which fits an int of 32 bits.
    return static_cast<int>(amount * found->second);
}

bool ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = 0, b = 0;
    char dash = 0;
    std::istringstream in(text);
    // "3-7" reads as 3, '-' and 7; "3-" fails for want of a second number and "3-7x" because text
    // is left over.
    if (!(in >> a >> dash >> b) || dash != '-' || in.peek() != std::char_traits<char>::eof()) return false;
    // Levels count from 1, and "5-5" is a valid range of one level.
    if (a < 1 || b < a) return false;
    // The outputs are written only on success, so a refused text leaves the caller's values as
    // they were.
    first = a;
    last = b;
    return true;
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    AppOptions o;
    std::string dataDir, screenshot, root, record, replay;
    // A plain number cannot show whether the option was given, so the option's count decides later
    // whether o.seed is set.
    std::uint32_t seed = 0;
    CLI::App app{"Sortopolis: a match-3 board inside a waste-recycling economy."};
    app.add_option("--data-dir", dataDir,
                   "Folder of the saved game (sortopolis.db) and the log (sortopolis.log)");
    app.add_option("--lang", o.lang, "Language code of the texts, e.g. en or ru");
    app.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time");
    auto* frames =
        app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::Range(1, 1000000000));
    app.add_option("--screenshot", screenshot, "Write the last frame as PNG (needs --frames)")->needs(frames);
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source (tests)");
    app.add_option("--root", root, "Folder holding assets/ and content/")->check(CLI::ExistingDirectory);
    auto* recordOption =
        app.add_option("--record", record, "Write the seed, the start time and every input event to FILE");
    app.add_option("--replay", replay,
                   "Play the input of FILE frame for frame (in a temporary data folder unless --data-dir)")
        ->excludes(recordOption);

    SimOptions sim;
    std::string levels, simDataDir;
    int level = 0;
    std::uint32_t simSeed = 1;
    auto* simCommand = app.add_subcommand("sim", "A bot plays levels headless and prints the results");
    auto* levelsOption =
        simCommand->add_option("--levels", levels, "Levels A-B to play (1-based)")
            ->check(CLI::Validator(
                [](std::string& text) {
                    int a = 0, b = 0;
                    // For a CLI11 validator an empty string means accepted; other text is the
                    // error shown. The parsed bounds are thrown away here and read again after the
                    // parse.
                    return ParseLevelRange(text, a, b) ? std::string{} : "expected A-B with 1 <= A <= B";
                },
                "A-B"));
    auto* levelOption = simCommand->add_option("--level", level, "The one level to play (1-based)")
                            ->check(CLI::PositiveNumber);
    // One level and a range would set the same two bounds, so only one of them may be given.
    levelOption->excludes(levelsOption);
    // The transformer replaces the typed name with its enum value and refuses names outside this
    // map.
    const std::map<std::string, BotStrategy> bots{
        {"first", BotStrategy::First}, {"greedy", BotStrategy::Greedy}, {"random", BotStrategy::Random}};
    simCommand
        ->add_option("--bot", sim.bot,
                     "How the bot moves: greedy (what the targets need, then bombs, then long lines) or "
                     "first (the first possible move) or random (any possible move)")
        ->transform(CLI::CheckedTransformer(bots))
        ->option_text("greedy|first|random");
    simCommand->add_option("--runs", sim.runs, "Plays of each level")->check(CLI::Range(1, 1000000));
    auto* simSeedOption = simCommand->add_option("--seed", simSeed, "Seed of the first play of each level");
    simCommand->add_option("--max-frames", sim.maxFrames, "Frames a play may take")
        ->check(CLI::Range(1, 1000000000));
    simCommand->add_option("--data-dir", simDataDir, "Folder of the saved game; default: a temporary one");
    auto* contracts =
        simCommand
            ->add_option("--contracts", sim.contracts,
                         "Play N contracts from the map with one profile instead of Training levels")
            ->check(CLI::Range(1, 1000000));
    // A contracts run takes the place of chosen levels, so it cannot be combined with either level
    // option.
    contracts->excludes(levelOption)->excludes(levelsOption);
    simCommand->add_option("--location", sim.location, "Only this location's contracts")
        ->check(CLI::PositiveNumber)
        ->needs(contracts);
    std::string pause;
    simCommand->add_option("--pause", pause, "Wall-clock time between two contracts, e.g. 90s, 10m, 2h, 1d")
        ->check(CLI::Validator(
            [](std::string& text) {
                return ParseDuration(text) ? std::string{} : "expected a number with s, m, h or d";
            },
            "TIME"))
        ->needs(contracts);
    simCommand->add_option("--json", sim.json, "Write the contracts and the totals as JSON to FILE")
        ->needs(contracts);
    simCommand->add_option("--plot", sim.plot, "Draw coins, level, storage and win rates as SVG to FILE")
        ->needs(contracts);
    // The game's own options may follow the subcommand too (sim --root DIR).
    simCommand->fallthrough();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        CommandLineResult r;
        // CLI11 throws for --help as well as for bad arguments. Its exit call writes the text to
        // one of these two streams and returns the code, which is 0 for help, so nothing is
        // printed here and the caller receives both.
        r.exitCode = app.exit(e, out, err);
        r.message = out.str() + err.str();
        return r;
    }
    // A replay never plays into the player's real save.
    if (!dataDir.empty())
        o.dataDir = dataDir;
    else if (replay.empty())
        o.dataDir = DefaultDataDir();
    o.record = record;
    o.replay = replay;
    o.screenshot = screenshot;
    o.root = root;
    // Left empty when the option is absent, which lets the simulation below tell "no seed" from a
    // seed of 0.
    if (seedOption->count() > 0) o.seed = seed;
    if (simCommand->parsed()) {
        // A single level becomes a range with equal ends; with neither option the bounds keep the
        // defaults of SimOptions.
        if (levelOption->count() > 0) sim.firstLevel = sim.lastLevel = level;
        if (levelsOption->count() > 0) (void)ParseLevelRange(levels, sim.firstLevel, sim.lastLevel);
        // The subcommand's own seed wins, then the main one, then 1: "--seed 5 sim" plays with 5,
        // "--seed 5 sim --seed 9" with 9.
        sim.seed = simSeedOption->count() > 0 ? simSeed : o.seed.value_or(1);
        // Only a folder asked for by name: the default one holds the player's real save.
        if (!simDataDir.empty())
            sim.dataDir = simDataDir;
        else if (!dataDir.empty())
            sim.dataDir = dataDir;
        sim.root = o.root;
        // The validator has already accepted this text, so the optional holds a value.
        if (!pause.empty()) sim.pauseSeconds = *ParseDuration(pause);
        // Set only when the subcommand was given, after all its fields are settled, because this
        // is a copy.
        o.sim = sim;
    }
    return {o, 0, {}};
}
