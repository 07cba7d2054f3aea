#include "app/SimRunner.h"

#include "app/BoardBot.h"
#include "app/BoardDriver.h"
#include "app/GameRunner.h"
#include "app/TempFolder.h"
#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGroupsHelper.h"
#include "board/MissionConstruct.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/SqliteStore.h"
#include "platform/Time.h"
#include "platform/render/AssetRoot.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "services/AdsControl.h"
#include "services/LocalAdNetworks.h"
#include "ui/MatchScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

const char* OutcomeName(SimOutcome outcome) {
    switch (outcome) {
    case SimOutcome::Won:
        return "won";
    case SimOutcome::Lost:
        return "lost";
    case SimOutcome::Stalled:
        return "stalled";
    }
    return "stalled";
}

std::string PlayLine(const SimPlay& play) {
    std::ostringstream line;
    line << "level " << play.level << " run " << play.run + 1 << ": " << OutcomeName(play.outcome)
         << ", moves " << play.moves << '/';
    if (play.movesLimit > 0)
        line << play.movesLimit;
    else
        line << "- (time " << play.timeLimit << " s)";
    line << ", frames " << play.frames;
    return line.str();
}

std::string SimSummary(const SimReport& report) {
    struct Tally {
        int plays = 0, won = 0;
        long moves = 0;
    };
    std::map<int, Tally> levels;
    int won = 0;
    for (const auto& p : report.plays) {
        auto& t = levels[p.level];
        ++t.plays;
        t.moves += p.moves;
        if (p.outcome == SimOutcome::Won) {
            ++t.won;
            ++won;
        }
    }
    std::ostringstream out;
    out << std::fixed << std::setprecision(1);
    out << "level  plays  win rate  mean moves\n";
    for (const auto& [level, t] : levels) {
        out << std::setw(5) << level << std::setw(7) << t.plays << std::setw(9) << 100.0 * t.won / t.plays
            << '%' << std::setw(12) << static_cast<double>(t.moves) / t.plays << '\n';
    }
    out << "plays: " << report.plays.size() << ", won: " << won << '\n';
    return out.str();
}

namespace {
// Whether every rewarded video of both networks is loaded: a play that starts while one still
// loads (on the network's thread) finds it there or not by chance.
bool VideosLoaded() {
    const auto* ads = AdsControl::Instance();
    if (!ads) return true;
    const bool primary = std::all_of(ads->placements.begin(), ads->placements.end(), [](const auto& p) {
        return !p->rewardedAd || p->rewardedAd->IsLoaded();
    });
    return primary && ads->secondaryReward.isReady;
}

// What one play can spend or earn in the profile (wallet, lives, experience, boosters), taken
// once before the first play and given back before each one.
struct ProfileState {
    double coins = 0;
    int diamonds = 0, parts = 0, lives = 0, experience = 0, diffLevel = 0;
    std::vector<int> boosters;

    static ProfileState Take(const MatchPlayer& p) {
        ProfileState s{p.Coins(), p.Diamonds(), p.Parts(), p.Life(), p.Experience(), p.DiffLevel(), {}};
        if (p.BoostHolder())
            for (const auto& b : p.BoostHolder()->Boosters())
                s.boosters.push_back(b->Count());
        return s;
    }
    void Restore(MatchPlayer& p) const {
        p.SetCoinsCount(coins);
        p.SetDiamondsCount(diamonds);
        p.SetPartsCount(parts);
        p.SetLifesCount(lives);
        p.SetExperienceCount(experience);
        p.SetDiffLevel(diffLevel);
        if (!p.BoostHolder()) return;
        const auto& held = p.BoostHolder()->Boosters();
        for (std::size_t i = 0; i < held.size() && i < boosters.size(); ++i)
            held[i]->SetCount(boosters[i]);
        p.BoostHolder()->ClearUse();
    }
};

// What one play leaves in the process goes before the next: the tweens still running end, and
// the tween pool is dropped, since the order in which it hands out its free records decides
// which completion runs first within a frame; the profile gets back what the play spent or
// earned and the videos it watched load again; the hints start again with the first; and the
// game clock starts again at zero, since a float clock that has run long rounds each frame's
// step otherwise (a 68 s time level ended 7 frames apart).
void StartAfresh(BoardDriver& driver, const std::optional<ProfileState>& profile) {
    const auto idle = [] {
        const auto& tweens = SimpleTween::TweenObjects();
        return std::all_of(tweens.begin(), tweens.end(), [](const auto& t) { return t->IsFree; });
    };
    (void)driver.RunUntil(idle, 30 * 10);
    if (auto* p = MatchPlayer::Instance(); p && profile) profile->Restore(*p);
    (void)driver.RunUntil(VideosLoaded, 30 * 10);
    SimpleTween::Reset();
    MatchGroupsHelper::next = 0;
    Time::Reset();
}
} // namespace

SimReport RunSim(const SimOptions& options, std::ostream* out) {
    const InlineAdJobs repeatable(true);
    SimReport report;
    std::filesystem::path dataDir = options.dataDir;
    const bool temporary = dataDir.empty();
    if (temporary) dataDir = MakeTempFolder("sortopolis-sim-");
    std::error_code ec;
    if (dataDir.empty() || (std::filesystem::create_directories(dataDir, ec), ec)) {
        report.error = "Cannot make a data folder for the simulation";
        return report;
    }
    Log::SetQuiet(true);
    // A scratch folder goes with the run, its log too: no line is worth writing there.
    Log::SetFile(temporary ? std::filesystem::path() : dataDir / "sortopolis.log");
    if (!options.root.empty()) SetAssetRoot(options.root);

    SqliteStore::Options storeOptions;
    storeOptions.durable = !temporary;
    auto opened = SqliteStore::Open(dataDir / "sortopolis.db", storeOptions);
    if (!opened.store) {
        report.error = opened.error;
    } else {
        report.saveNotice = opened.Notice();
        if (out && !report.saveNotice.empty()) *out << report.saveNotice << '\n';
        SetPrefs(opened.store.get());
        ResetGameGlobals();
        auto engine = std::make_unique<Engine>();
        EngineOptions eo;
        eo.renderer = RendererKind::Off;
        eo.headless = true;
        eo.audio = false;
        std::string contentError;
        if (!engine->Init(eo)) {
            report.error = engine->Error();
        } else if (!MatchScene::EnsureServices(contentError)) {
            report.error = contentError;
        } else {
            report.loaded = true;
            auto content = MatchScene::Content();
            report.levelCount = content->LevelCount();
            const int first = std::max(1, options.firstLevel);
            const int last =
                options.lastLevel > 0 ? std::min(options.lastLevel, report.levelCount) : report.levelCount;
            SceneManager::Get().Register(0, [](Node& root) { Node::Create<Node>(&root, "Map"); });
            SceneManager::Get().Register(MatchScene::Index, MatchScene::Build);
            BoardDriver driver(*engine);
            // The profile and the ads start on the first frame; the videos load within a few.
            driver.RunFrames(1);
            (void)driver.RunUntil(VideosLoaded, 30 * 10);
            std::optional<ProfileState> profile;
            if (const auto* p = MatchPlayer::Instance()) profile = ProfileState::Take(*p);
            for (int level = first; level <= last; ++level) {
                const auto* set = content->GetLevelConstructSet(level - 1);
                for (int run = 0; run < options.runs; ++run) {
                    // Each play has its own seed, so one play repeats whatever else was asked.
                    StartAfresh(driver, profile);
                    Random::Seed(options.seed + static_cast<std::uint32_t>(run));
                    MatchPlayer::CurrentLevel = level - 1;
                    SceneManager::Get().LoadScene(MatchScene::Index);
                    driver.RunFrames(1);
                    BoardBot bot(driver, options.bot);
                    const auto r = bot.PlayLevel(options.maxFrames);
                    SimPlay play;
                    play.level = level;
                    play.run = run;
                    play.outcome = r.won ? SimOutcome::Won : r.lost ? SimOutcome::Lost : SimOutcome::Stalled;
                    play.moves = r.moves;
                    play.frames = r.frames + 1;
                    if (set && set->levelMission) {
                        const auto& m = *set->levelMission;
                        play.movesLimit = m.IsTimeLevel() ? 0 : m.MovesConstrain();
                        play.timeLimit = m.TimeConstrain();
                    }
                    if (out) *out << PlayLine(play) << '\n' << std::flush;
                    report.plays.push_back(play);
                    // Back to the map the way the game goes, also after a stalled play.
                    SceneManager::Get().LoadScene(0);
                    driver.RunFrames(1);
                }
            }
        }
        engine.reset();
        SceneManager::Get().Clear();
        MatchScene::SetPlay({});
        MatchScene::Unload();
        SetPrefs(nullptr);
        report.unsaved = opened.store->SavesFailing();
    }
    opened.store.reset();
    Log::SetFile({});
    if (temporary) std::filesystem::remove_all(dataDir, ec);
    return report;
}

int RunSimCommand(const SimOptions& options) {
    const auto report = RunSim(options, &std::cout);
    if (!report.loaded) {
        std::cerr << report.error << '\n';
        return 1;
    }
    if (options.lastLevel > report.levelCount)
        std::cout << "the content has " << report.levelCount << " levels\n";
    std::cout << SimSummary(report);
    if (report.unsaved) {
        std::cerr << "The last changes could not be saved: the disk refused them.\n";
        return 1;
    }
    return 0;
}
