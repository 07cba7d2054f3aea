#pragma once

#include "platform/Vec.h"
#include "platform/render/RenderTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Button;
class Image;
class Label;
class Node;
struct ActionReply;

// The controls and texts the game's windows share: one look for all of them.
namespace MapLook {
inline constexpr Color Green{0.25f, 0.62f, 0.33f, 1};
inline constexpr Color Blue{0.22f, 0.45f, 0.72f, 1};
inline constexpr Color Orange{0.93f, 0.55f, 0.15f, 1};
inline constexpr Color Red{0.8f, 0.27f, 0.22f, 1};
inline constexpr Color Grey{0.4f, 0.42f, 0.46f, 1};
inline constexpr Color Ink{0.12f, 0.2f, 0.16f, 1};
inline constexpr Color Lacking{1, 0.45f, 0.4f, 1};
inline constexpr Color LineColor{1, 1, 1, 0.12f};

Label* Text(Node& parent, Rect r, std::string text, int size, bool bold = false);
Button* MakeButton(Node& parent, Rect r, std::string name, Color color, int fontSize = 22);
Image* Icon(Node& parent, Rect r, std::string image);
// A rounded row background inside a window.
Node& Row(Node& parent, Rect r, std::string name);

// The first descendant of that name, depth first; null when none.
[[nodiscard]] Node* FindDeep(const Node& root, std::string_view name);

// Coins as the header shows them, rounded to the cent: whole when that leaves no cents, else
// with two decimals.
[[nodiscard]] std::string CoinsText(double coins);
// A real with two decimals, the storage's volumes.
[[nodiscard]] std::string Fixed2(float value);
// A real with one decimal, the volumes of a plant's rules.
[[nodiscard]] std::string Fixed1(float value);
// A price with two decimals, a cost (a negative price) with a leading "-": "4.50", "-5.00".
[[nodiscard]] std::string PriceText(float price);
// Minutes and seconds, "07:05"; minutes grow past 59.
[[nodiscard]] std::string ClockText(float seconds);
// The rest of an upgrade or a timer in the short units of the tables, the largest first.
[[nodiscard]] std::string RestText(int days, int hours, int minutes, float seconds);
[[nodiscard]] std::string RestText(float totalSeconds);

// The values of a message: the economy names kinds and plants by their name keys, which become
// the names the player reads.
[[nodiscard]] std::vector<std::string> NamedArgs(const std::vector<std::string>& args);
// The top message an action of the economy answered: a warning or a notice, by its key.
void ShowReply(const ActionReply& reply);
// A top warning with the text, for a few seconds; the player goes on under it.
void Warn(const std::string& text, float seconds = 3);

// The picture and localized name of a garbage kind or a plant.
[[nodiscard]] std::string GarbageImage(int id);
[[nodiscard]] std::string GarbageName(int id);
[[nodiscard]] std::string PlantImage(int plantId);
} // namespace MapLook
