#pragma once

#include "board/ObjectSetCollection.h"
#include "platform/Event.h"
#include "ui/map/MapPopup.h"

#include <map>
#include <vector>

// What happened while the game was closed, gathered over the first moments of a run: the pieces
// the plants delivered for blocks that finished meanwhile, the upgrades that completed, and the
// contracts that arrived. Contracts that were done before and are now settled do not count.
class AwaySummary {
  public:
    // Starts gathering, once per run, before the first frame; later calls do nothing.
    static void Begin();
    // The next Begin gathers again (a new run in the same process).
    static void Forget();
    // Stops gathering and opens the window when anything happened.
    static void End();
    [[nodiscard]] static bool Gathering();
    // A finished upgrade announced meanwhile.
    static void NoteUpgrade();

    struct Figures {
        ObjectSetCollection delivered;
        int upgrades = 0;
        int contracts = 0;
        [[nodiscard]] bool Any() const { return delivered.Count() > 0 || upgrades > 0 || contracts > 0; }
    };
    // The figures so far.
    [[nodiscard]] static Figures Current();
    // Seconds of the first map after which the summary is made.
    static constexpr float GatherSeconds = 1.5f;
};

// The "while you were away" window: one line per product delivered, the upgrades finished and
// the contracts that came in.
class AwayWindow : public MapPopup {
  public:
    explicit AwayWindow(AwaySummary::Figures figures);

  protected:
    void Build(Node& content) override;

  private:
    AwaySummary::Figures figures;
};
