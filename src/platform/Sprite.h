#pragma once

#include "platform/Node.h"

#include <string>

// A picture in the world: an image of the art folder drawn centred on the node, `size` world
// units wide and high before the node's scale, on an integer drawing layer (higher in front;
// equal layers keep tree order).
class Sprite : public Node {
  public:
    explicit Sprite(std::string name = "Sprite", std::string image = {})
        : Node(std::move(name)), image(std::move(image)) {
        AddKind(NodeKind::Sprite);
    }

    std::string image; // path below assets/, e.g. "art/pieces/bottle.svg"; empty draws nothing
    Vec2 size{1, 1};
    int sortingOrder = 0;
    Color color;
    bool visible = true;
};
