#pragma once

#include "platform/Node.h"
#include "platform/ui/UiElement.h"

#include <optional>
#include <vector>

// The root of a screen-space tree of controls, drawn after the world. Canvases draw in the
// order of their sortingOrder (tree order on ties), so a popup canvas with a higher order draws
// and takes the pointer above the others.
class Canvas : public Node {
  public:
    explicit Canvas(std::string name = "Canvas", int sortingOrder = 0)
        : Node(std::move(name)), sortingOrder(sortingOrder) {
        AddKind(NodeKind::Canvas);
    }

    int sortingOrder = 0;

    struct Item {
        UiElement* element = nullptr;
        UiFrame frame;
        std::optional<Rect> clip; // the clipping of scroll lists above the element
    };
    // Every active element of this canvas in drawing order (parents before children), after
    // laying the layouts out. Elements of nested canvases belong to those canvases. The list is
    // the canvas's own and is replaced by the next call.
    [[nodiscard]] const std::vector<Item>& Collect();

    // The active canvases under the scene roots, in drawing order; valid until the tree changes.
    [[nodiscard]] static const std::vector<Canvas*>& AllCanvases();
    // Lays out every canvas as drawing does: for reading where controls are when frames are not
    // drawn.
    static void ArrangeAll();

  private:
    std::vector<Item> items;
};
