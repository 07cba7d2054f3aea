#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <sstream>

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "sortopolis";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "sortopolis";
    return std::filesystem::current_path() / "sortopolis-data";
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    AppOptions o;
    std::string dataDir, screenshot, root;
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        CommandLineResult r;
        r.exitCode = app.exit(e, out, err);
        r.message = out.str() + err.str();
        return r;
    }
    o.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    o.screenshot = screenshot;
    o.root = root;
    if (seedOption->count() > 0) o.seed = seed;
    return {o, 0, {}};
}
