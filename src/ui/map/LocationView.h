#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"

#include <memory>
#include <vector>

class Button;
class Contract;
class Label;
class Location;
class ScrollList;

// An open location: its name, the count of contracts against the maximum, the time to the next
// one, the video that brings five more, and one line per contract. Tapping a line shows the
// contract's description with its refusal; the map's play button plays the selected contract.
class LocationView : public Panel {
  public:
    explicit LocationView(std::shared_ptr<Location> location);

    void awake() override;
    void onDestroy() override;

    // The list again from the location.
    void RefreshList();
    // The description of `c`; null closes it and shows the list.
    void ShowDescription(const std::shared_ptr<Contract>& c);
    void Refuse_Click();
    void UpdateContracts_Click();
    // The list takes no taps while the camera flies to the location.
    [[nodiscard]] bool TakesInput() const override;

    [[nodiscard]] const std::shared_ptr<Location>& GetLocation() const { return location; }
    [[nodiscard]] const std::vector<Button*>& Lines() const { return lines; }

    Label* titleLabel = nullptr;
    Label* countLabel = nullptr;
    Label* timerLabel = nullptr;
    Label* emptyLabel = nullptr;
    Button* updateButton = nullptr;
    Panel* description = nullptr;
    Button* refuseButton = nullptr;
    Button* closeButton = nullptr;
    Label* warningLabel = nullptr;

  private:
    void Localize();
    void FillDescription(const Contract& c);
    [[nodiscard]] std::string KindText(const Contract& c) const;

    std::shared_ptr<Location> location;
    std::shared_ptr<Contract> shown;
    ScrollList* list = nullptr;
    std::vector<Button*> lines;
    std::vector<Connection> connections;
};
