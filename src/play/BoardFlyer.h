#pragma once

#include "platform/Sprite.h"

#include <functional>
#include <string>

// A flyer of the board (a combo bonus, a parts reward): the kind's picture with a count text such
// as "x10", flying to its counter. The scene shows the text next to it (ShowText).
class BoardFlyer : public Sprite {
  public:
    BoardFlyer() : Sprite("BoardFlyer") { sortingOrder = 30; }

    void start() override {
        if (ShowText) ShowText(*this);
    }

    std::string text;
    // Set by the match scene: puts a label on the screen that follows the flyer.
    static inline std::function<void(BoardFlyer&)> ShowText;
};
