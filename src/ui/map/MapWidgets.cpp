/*
 * Builds the labels, buttons, icons and rows that the map's windows are made of, and turns
 * numbers, replies and ids into the texts and pictures they show. The makers create a node under
 * the given parent and hand back a plain pointer or reference, so the node lives as long as the
 * tree keeps it. The message helpers go through the GUI manager and do nothing when there is none.
 */
#include "ui/map/MapWidgets.h"

#include "economy/ActionReply.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "ui/MatchGUIController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace MapLook {

// Each label made here is named "Text", so code that must find one again later renames it with
// SetName.
Label* Text(Node& parent, Rect r, std::string text, int size, bool bold) {
    auto* l = Node::Create<Label>(&parent, "Text", r, std::move(text)).get();
    l->fontSize = size;
    l->bold = bold;
    l->wrap = true;
    return l;
}

// The node's name gets the suffix "Button": "Buy" becomes "BuyButton", which is the name a search
// has to use.
Button* MakeButton(Node& parent, Rect r, std::string name, Color color, int fontSize) {
    auto* b = Node::Create<Button>(&parent, name + "Button", r).get();
    b->color = color;
    b->cornerRadius = 14;
    b->GetLabel().fontSize = fontSize;
    b->GetLabel().bold = true;
    return b;
}

Image* Icon(Node& parent, Rect r, std::string image) {
    auto* i = Node::Create<Image>(&parent, "Icon", r, std::move(image)).get();
    i->raycastTarget = false;
    return i;
}

Node& Row(Node& parent, Rect r, std::string name) {
    auto row = Node::Create<Panel>(&parent, std::move(name), r, LineColor);
    row->cornerRadius = 12;
    row->raycastTarget = false;
    return *row;
}

Node* FindDeep(const Node& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        // A child is compared before its own subtree is entered; the root itself is not compared.
        if (child->Name() == name) return child.get();
        if (auto* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

std::string CoinsText(double coins) {
    // The clamp keeps the product at 1e17 at most, which fits a long long. 12.5 gives 1250 cents
    // and "12.50"; 12.999 rounds to 1300 and shows as "13".
    const long long cents = std::llround(std::clamp(coins, -1e15, 1e15) * 100);
    char buffer[32];
    // With cents the sign is printed apart, because whole coins alone would lose it: -50 cents
    // divide to 0, yet show as "-0.50".
    if (cents % 100 == 0)
        std::snprintf(buffer, sizeof buffer, "%lld", cents / 100);
    else
        std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                      std::llabs(cents) % 100);
    return buffer;
}

std::string Fixed2(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

std::string Fixed1(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

std::string PriceText(float price) {
    return (price < 0 ? "-" : "") + Fixed2(std::fabs(price));
}

std::string ClockText(float seconds) {
    // The fraction is cut, not rounded, and negative time counts as zero: 425.9 gives 425 and
    // "07:05".
    const int whole = std::max(0, static_cast<int>(seconds));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", whole / 60, whole % 60);
    return buffer;
}

std::string RestText(int days, int hours, int minutes, float seconds) {
    // Seconds to the nearest whole one: a tick's 59.6 s shows as 60.
    const std::string s =
        TrFormat("time_short_seconds", std::to_string(static_cast<long long>(std::nearbyint(seconds))));
    const std::string m = TrFormat("time_short_minutes", std::to_string(minutes));
    const std::string h = TrFormat("time_short_hours", std::to_string(hours));
    // Once a larger unit shows, the smaller ones follow even at zero, so one full day still lists
    // hours, minutes and seconds.
    if (days > 0) return TrFormat("time_short_days", std::to_string(days)) + " " + h + " " + m + " " + s;
    if (hours > 0) return h + " " + m + " " + s;
    if (minutes > 0) return m + " " + s;
    return s;
}

std::string RestText(float totalSeconds) {
    // 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second.
    const int t = std::max(0, static_cast<int>(totalSeconds));
    return RestText(t / 86400, t / 3600 % 24, t / 60 % 60, static_cast<float>(t % 60));
}

void Warn(const std::string& text, float seconds) {
    if (auto* gui = MatchGUIController::Instance()) gui->ShowMessageTopWarning("", text, seconds);
}

std::vector<std::string> NamedArgs(const std::vector<std::string>& args) {
    std::vector<std::string> shown;
    for (const auto& a : args)
        shown.push_back(a.ends_with("_name") ? Tr(a) : a);
    return shown;
}

void ShowReply(const ActionReply& reply) {
    // An empty key means the action has nothing to tell the player.
    if (reply.key.empty()) return;
    const std::string text = FormatText(Tr(reply.key), NamedArgs(reply.args));
    auto* gui = MatchGUIController::Instance();
    if (!gui) return;
    if (reply.done)
        gui->ShowMessageTopNotify("", text, reply.seconds);
    else
        gui->ShowMessageTopWarning("", text, reply.seconds);
}

std::string GarbageImage(int id) {
    auto* catalogue = GarbageSettings::Instance();
    const GarbageItem* item = catalogue ? catalogue->GetByID(id) : nullptr;
    return item ? item->image : std::string{};
}

std::string GarbageName(int id) {
    return Tr(GarbageItem::NameKey(id));
}

std::string PlantImage(int plantId) {
    // A linear search by id; without a storage or a matching plant the result is an empty path.
    if (auto* storage = Storage::Instance())
        for (auto* p : storage->Plants())
            if (p->Id() == plantId) return p->Settings().icon;
    return {};
}
} // namespace MapLook
