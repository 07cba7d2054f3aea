/*
 * Exercises requests for rewarded videos: which network serves one, which handlers run, in what
 * order and on which thread. FakePrimary raises its events on a separate thread, so their effects
 * appear only once the main-thread queue is run, while FakeSecondary reports directly on the
 * calling thread. The Ads fixture puts an AdsControl under the persistent scene root and lets its
 * placements load, and a Request records what its handlers were told. Two tests run the local
 * networks with real threads and waiting, and the last one checks the reading of settings.
 */
#include "services/AdsControl.h"

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "services/VideoAdScreen.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {
// A primary network whose videos load at once; the test plays the player's part, and every event
// comes from a thread of its own, as from a real network.
class FakePrimary : public PrimaryAdNetwork {
  public:
    class Ad : public RewardedVideoAd {
      public:
        Ad(FakePrimary& net, std::string unit, RewardedAdListener l)
            : net(net), unit(std::move(unit)), l(std::move(l)) {}
        void Load() override {
            // Set before the event is raised, so a listener that asks IsLoaded already gets the
            // new answer.
            loaded = net.fill;
            net.FromThread([this] { loaded ? l.loaded() : l.failedToLoad("no fill"); });
        }
        [[nodiscard]] bool IsLoaded() const override { return loaded; }
        void Show() override {
            net.shown.push_back(unit);
            net.FromThread([this] { l.opening(); });
        }
        // Reports the reward before the closing, both from one thread, so they enter the
        // main-thread queue in that order.
        void Watch() {
            net.FromThread([this] {
                l.earnedReward();
                l.closed();
            });
        }
        // Closing without a reward is what a viewer who leaves early produces.
        void Close() {
            net.FromThread([this] { l.closed(); });
        }
        FakePrimary& net;
        std::string unit;
        RewardedAdListener l;
        bool loaded = false;
    };

    void Initialize(const std::vector<std::string>&, bool) override {}
    std::unique_ptr<RewardedVideoAd> CreateRewardedAd(const std::string& unit,
                                                      RewardedAdListener l) override {
        auto ad = std::make_unique<Ad>(*this, unit, std::move(l));
        // A plain pointer to an ad that the caller owns. It is replaced when another ad is created
        // for the same unit, so look it up again after a video has closed.
        latest[unit] = ad.get();
        ++created[unit];
        return ad;
    }
    std::unique_ptr<BannerAd> CreateBanner(const std::string&, BannerListener) override { return nullptr; }

    // Joins before returning, so the event has been delivered by then and the fake's fields need
    // no lock. What the listener posted to the main-thread queue still waits there.
    void FromThread(const std::function<void()>& f) {
        std::thread t([&] {
            threadIds.push_back(std::this_thread::get_id());
            f();
        });
        t.join();
    }

    // Read at the moment of Load. Make triggers the first loads, so a test has to change this
    // before calling it.
    bool fill = true;
    std::map<std::string, Ad*> latest;
    std::map<std::string, int> created;
    std::vector<std::string> shown;
    std::vector<std::thread::id> threadIds;
};

// A secondary network that is ready at once and reports on the main thread.
class FakeSecondary : public SecondaryAdNetwork {
  public:
    void Initialize(const std::string&, bool, SecondaryAdListener* l) override {
        // Stored before the call below, because that call may lead straight into Load, which uses
        // it.
        listener = l;
        l->OnInitializationComplete();
    }
    void Load(const std::string& id) override {
        // With fill off nothing is reported, not even a failure; the ad just does not become
        // ready.
        if (fill) listener->OnAdLoaded(id);
    }
    void Show(const std::string& id) override {
        ++shows;
        listener->OnShowStart(id);
        showing = id;
    }
    // Ends the video last passed to Show, so it needs a Show before it.
    void Finish(bool completed) { listener->OnShowComplete(showing, completed); }

    SecondaryAdListener* listener = nullptr;
    bool fill = true;
    int shows = 0;
    std::string showing;
};

// Takes pairs of tag and ad unit and derives the iOS unit, so "life" also gets "life-ios". The
// tests look videos up by the plain unit. Banners are off because FakePrimary has none to give.
AdsSettings Settings(std::vector<std::pair<std::string, std::string>> placements,
                     bool onlySecondary = false) {
    AdsSettings s;
    s.requestBanner = false;
    s.onlySecondary = onlySecondary;
    for (auto& [tag, unit] : placements)
        s.placements.push_back({tag, unit, unit + "-ios"});
    return s;
}

// What a request saw, in order.
struct Request {
    // The handlers below write here through the Request's address, so it must stay in place until
    // the last of them has run.
    std::vector<std::string> seen;
    Action start() {
        return [this] { seen.push_back("start"); };
    }
    Action stop() {
        return [this] { seen.push_back("stop"); };
    }
    RewardCallBack reward() {
        return [this](bool good, const std::string& mess, double amount) {
            // Good and failed results share one handler; a failure keeps its message, giving
            // entries such as "failed: no video loaded".
            seen.push_back(good ? "reward" : "failed: " + mess);
            EXPECT_EQ(amount, 0);
        };
    }
};

struct Ads : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SceneManager::Get().Clear();
        Time::Reset();
    }
    void TearDown() override {
        // The nodes go first and the queue is run after them, so events still waiting are used up
        // here instead of reaching the next test.
        SceneManager::Get().Clear();
        MainThreadQueue::Get().RunPending();
    }
    void Make(const AdsSettings& s, PrimaryAdNetwork* p, SecondaryAdNetwork* sec) {
        ads = Node::Create<AdsControl>(&SceneManager::Get().Persistent(), s, p, sec);
        SceneManager::Get().Update(); // start(): every placement loads
        // Load results come through the queue; without this run the control would not have heard
        // of them when a test makes its first request.
        MainThreadQueue::Get().RunPending();
    }
    void Ask(const std::string& tag, Request& r) {
        ads->ShowRewardedAd(tag, r.start(), r.stop(), r.reward());
    }

    // Declared before ads, so the networks are destroyed after the fixture's pointer to the
    // control that uses them.
    FakePrimary primary;
    FakeSecondary secondary;
    std::shared_ptr<AdsControl> ads;
};
} // namespace

TEST_F(Ads, TheLastPlacementWithTheTagShowsItsVideoAndHandlersRunOnTheMainThread) {
    // Two placements share the tag "tool_repair"; the request below has to reach "second", the
    // later one.
    Make(Settings({{"tool_repair", "first"}, {"life_ad", "life"}, {"tool_repair", "second"}}), &primary,
         &secondary);
    Request r;
    Ask("tool_repair", r);
    EXPECT_EQ(primary.shown, std::vector<std::string>{"second"});
    EXPECT_TRUE(r.seen.empty()) << "the network's thread only queues the opening";
    MainThreadQueue::Get().RunPending();
    EXPECT_EQ(r.seen, std::vector<std::string>{"start"});
    primary.latest["second"]->Watch();
    MainThreadQueue::Get().RunPending();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"start", "reward", "stop"}));
    // One was created by Make and one after the closing, which makes 2.
    EXPECT_EQ(primary.created["second"], 2) << "a closed video is replaced by a fresh one";
    for (auto id : primary.threadIds)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(Ads, AClosedVideoWithoutItsRewardRunsOnlyTheStopAction) {
    Make(Settings({{"tool_repair", "repair"}}), &primary, &secondary);
    Request r;
    Ask("tool_repair", r);
    // The opening is still queued at this point. Opening and closing then run in one go and must
    // keep their order: start, then stop.
    primary.latest["repair"]->Close();
    MainThreadQueue::Get().RunPending();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(Ads, OnlySecondaryLoadsThePrimaryVideosButNeverShowsThem) {
    Make(Settings({{"life_ad", "life"}}, true), &primary, &secondary);
    EXPECT_TRUE(primary.latest["life"]->IsLoaded());
    Request r;
    Ask("life_ad", r);
    EXPECT_TRUE(primary.shown.empty());
    EXPECT_EQ(secondary.shows, 1);
    secondary.Finish(true);
    // No queue run is needed, as this network calls on the test's own thread. Here stop comes
    // before the reward, the reverse of the primary network's order.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"start", "stop", "reward"}));
}

TEST_F(Ads, ThePrimaryWithoutAVideoHandsTheRequestToTheSecondary) {
    primary.fill = false;
    Make(Settings({{"contracts_update", "contracts"}}), &primary, &secondary);
    Request skipped;
    Ask("contracts_update", skipped);
    // Shown to the end or not is the only difference between the two requests; start and stop come
    // either way.
    secondary.Finish(false);
    EXPECT_EQ(skipped.seen, (std::vector<std::string>{"start", "stop"})) << "a skipped video grants nothing";
    Request watched;
    Ask("contracts_update", watched);
    secondary.Finish(true);
    EXPECT_EQ(watched.seen, (std::vector<std::string>{"start", "stop", "reward"}));
}

TEST_F(Ads, NoVideoOrNoPlacementFailsAtOnce) {
    primary.fill = false;
    secondary.fill = false;
    Make(Settings({{"tool_upgrade", "tool"}}), &primary, &secondary);
    Request none;
    Ask("tool_upgrade", none);
    // The failure is the only call: neither start nor stop runs when no video opens, so a caller
    // cannot count on stop to undo its preparations.
    EXPECT_EQ(none.seen, std::vector<std::string>{"failed: no video loaded"});
    Request unknown;
    Ask("storage_upgrade", unknown);
    EXPECT_EQ(unknown.seen, std::vector<std::string>{"failed: no placement for storage_upgrade"});
    EXPECT_EQ(secondary.shows, 0) << "a tag without a placement never reaches a network";
}

TEST_F(Ads, TheLocalPrimaryShowsAVideoScreenAndReportsFromItsOwnThread) {
    LocalNetworkSettings quick;
    // Keeps the countdown short enough for the pump below.
    quick.videoSeconds = 1;
    LocalPrimaryNetwork local(quick);
    Make(Settings({{"life_ad", "life"}}), &local, nullptr);
    auto& placement = *ads->placements.front();
    // Runs up to 2000 rounds until the condition holds. A round moves game time on by 1/30 s,
    // about 66 s in total, and sleeps 1 ms so that the network's own thread gets real time to
    // work.
    auto pump = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            Time::Advance(1.0f / 30);
            MainThreadQueue::Get().RunPending();
            SceneManager::Get().Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met in the very last round still counts.
        return done();
    };
    ASSERT_TRUE(pump([&] { return placement.rewardedAd->IsLoaded(); }));
    // Looked up afresh on each use, because a screen is gone after its video closes and the next
    // request brings another.
    auto screen = [] { return SceneManager::Get().Persistent().FindFirst<VideoAdScreen>(); };

    Request skipped;
    Ask("life_ad", skipped);
    ASSERT_NE(screen(), nullptr);
    // Waits for the start handler before skipping, so the entry that makes the size 2 can only be
    // the stop.
    ASSERT_TRUE(pump([&] { return !skipped.seen.empty(); }));
    screen()->Skip_Click();
    ASSERT_TRUE(pump([&] { return skipped.seen.size() == 2; }));
    EXPECT_EQ(skipped.seen, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(screen(), nullptr);

    ASSERT_TRUE(pump([&] { return placement.rewardedAd->IsLoaded(); })) << "the next video loads";
    Request watched;
    Ask("life_ad", watched);
    ASSERT_TRUE(pump([&] { return screen() && screen()->Completed(); })) << "the countdown runs out";
    // Once the countdown is over there is nothing left to skip, and closing now earns the reward.
    EXPECT_FALSE(screen()->skipButton->ActiveSelf());
    screen()->Close_Click();
    ASSERT_TRUE(pump([&] { return watched.seen.size() == 3; }));
    EXPECT_EQ(watched.seen, (std::vector<std::string>{"start", "reward", "stop"}));
}

TEST_F(Ads, TheLocalNetworksFailToLoadWhenTheSettingsSaySo) {
    LocalNetworkSettings failing;
    failing.loadFails = true;
    LocalPrimaryNetwork local(failing);
    LocalSecondaryNetwork localSecondary(failing);
    std::vector<std::string> lines;
    // Writes into a local list, so it is taken off again before the test ends.
    Log::SetSink([&](bool, std::string_view line) { lines.emplace_back(line); });
    Make(Settings({{"tool_repair", "repair-unit"}}), &local, &localSecondary);
    // Waits for the log line itself instead of a fixed time, giving up after 2000 rounds of at
    // least 1 ms.
    for (int i = 0; i < 2000 &&
                    std::find(lines.begin(), lines.end(), "repair-unit Rewarded load failed.") == lines.end();
         ++i) {
        MainThreadQueue::Get().RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Log::SetSink(nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "repair-unit Rewarded load failed."), lines.end());
    Request r;
    Ask("tool_repair", r);
    EXPECT_EQ(r.seen, std::vector<std::string>{"failed: no video loaded"});
}

TEST(AdsSettings, TheGameSettingsLoadAndBadOnesNameTheField) {
    std::string error;
    auto s =
        AdsSettings::Load(std::filesystem::path(RM_SOURCE_ROOT) / "content" / "ads_settings.json", error);
    ASSERT_TRUE(s) << error;
    // The tags that need a placement in the shipped settings; as shown above, a request for a tag
    // without one fails at once.
    for (const char* tag :
         {"storage_upgrade", "plant_upgrade", "tool_upgrade", "tool_repair", "contracts_update", "life_ad"})
        EXPECT_TRUE(std::any_of(s->placements.begin(), s->placements.end(), [&](auto& p) {
            return p.tag == tag;
        })) << tag;
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the message must give the path to the field, with list
    // entries counted from 0. For example, videoSeconds 0 lies below the lower limit of 0.5.
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {"{}", "placements must be a list"},
        {R"({"placements":[{"adUnitIdAndroid":"x"}]})", "placements[0].tag must be a text"},
        {R"({"placements":[],"onlySecondary":1})", "onlySecondary must be true or false"},
        {R"({"placements":[],"primaryNetwork":{"videoSeconds":0}})",
         "primaryNetwork.videoSeconds must be 0.5 … 60"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AdsSettings::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}
