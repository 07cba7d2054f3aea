#pragma once

#include "platform/ui/UiElement.h"

#include <vector>

// A small chart of days: two bars a day (waste sorted and waste recycled, on one volume scale)
// and a line over them (capitalization, on its own scale from 0 or its lowest value). It draws
// only the plot; its captions are labels of the window that holds it.
class DailyChart : public UiElement {
  public:
    struct Day {
        float capitalization = 0;
        float sorted = 0;
        float recycled = 0;
    };
    DailyChart(Rect rect, std::vector<Day> days);

    void Draw(Renderer& renderer, const UiFrame& frame) override;

    // The tops of the two scales: the largest volume of a day and the range of capitalization.
    [[nodiscard]] float VolumeTop() const;
    [[nodiscard]] float CapitalizationLow() const;
    [[nodiscard]] float CapitalizationTop() const;

    static constexpr Color SortedColor{0.45f, 0.85f, 0.45f, 1};
    static constexpr Color RecycledColor{0.35f, 0.65f, 1, 1};
    static constexpr Color CapitalizationColor{1, 0.8f, 0.25f, 1};

  private:
    std::vector<Day> days;
};
