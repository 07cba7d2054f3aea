#pragma once

#include "platform/Event.h"
#include "ui/MatchGUIController.h"
#include "ui/PopUpsController.h"

#include <memory>
#include <vector>

class Button;
class Label;

// The base of the map's larger windows: a caption, a close button, and content that is built
// again from the models whenever one of them announces a change. The rebuild waits for the next
// frame, so a button may change the model it shows without being destroyed under its own press.
class MapPopup : public PopUpsController {
  public:
    MapPopup(std::string name, Rect box);

    void RefreshWindow() override { dirty = true; }
    void update() override;
    void onDestroy() override;

    // Opens a window of type T made of the arguments through the GUI manager.
    template <typename T, typename... A> static void Show(A... args) {
        if (auto* gui = Gui())
            gui->ShowPopUp([args...] { return std::make_shared<T>(args...); }, nullptr, nullptr);
    }

    // Destroys the content and builds it again now.
    void Rebuild();

    Label* captionLabel = nullptr;
    Button* closeButton = nullptr;

  protected:
    [[nodiscard]] static MatchGUIController* Gui();
    // Fills `content`, which the rebuild emptied.
    virtual void Build(Node& content) = 0;
    // Rebuilds on the next frame whenever the event is raised.
    template <typename... A> void Follow(Event<A...>& event) {
        connections.push_back(event.Subscribe([this](A...) { dirty = true; }));
    }

    std::vector<Connection> connections;

  private:
    UiElement* content = nullptr;
    bool dirty = true;
};
