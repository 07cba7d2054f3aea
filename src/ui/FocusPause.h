#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

// Pauses the play while the game is in the background (its window minimised or out of focus)
// and resumes it on return, unless the player had paused it already.
class FocusPause : public Node {
  public:
    FocusPause() : Node("FocusPause") {}

    void awake() override;
    void onDestroy() override;

    void ApplicationPauseEventHandler(bool paused);

  private:
    bool pausedByUs = false;
    Connection pause;
};
