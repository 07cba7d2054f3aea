#pragma once

#include "platform/ui/Panel.h"

#include <string>

class Label;

// A notice or warning across the top of the screen for a few seconds. It takes no taps, so the
// player goes on while it shows; a newer one replaces it.
class TopNotice : public Panel {
  public:
    TopNotice(std::string text, float seconds);
    void update() override;

    // Shows the text over the current scene.
    static void Show(const std::string& text, float seconds);

    Label* label = nullptr;

  private:
    float seconds;
    float elapsed = 0;
};
