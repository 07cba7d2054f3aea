#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

class Label;
class Sprite;

// Scene 0 until the map exists: a background, a title, a recycling bin gliding back and forth
// and a button that counts its presses. Escape quits.
class PlaceholderScene : public Node {
  public:
    PlaceholderScene() : Node("PlaceholderScene") {}

    void awake() override;

    // The builder registered as scene 0.
    static void Build(Node& sceneRoot);

    [[nodiscard]] int Presses() const { return presses; }

  private:
    void PlayButton_Click();

    std::weak_ptr<Label> status;
    Connection clickConnection;
    Connection backConnection;
    int presses = 0;
};
