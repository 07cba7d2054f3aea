/*
 * Shows the current language on a button and lets the player change it. A press opens
 * LanguageWindow with a copy of the options; a press on a row passes that option's text to the
 * localization service and closes the window. The window does not tell the button: the button
 * redraws on the service's change event, so changes made elsewhere show too.
 */
#include "ui/LocalizeControl.h"

#include "platform/Log.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/MatchGUIController.h"

LocalizeControl::LocalizeControl(Rect rect, std::vector<LanguageOption> options)
    : Button("LocalizeControl", rect), locales(std::move(options)) {}

std::vector<LanguageOption> LocalizeControl::DefaultLocales() {
    return {{"English", "art/ui/flag_en.svg"}, {"Русский", "art/ui/flag_ru.svg"}};
}

void LocalizeControl::awake() {
    // A second control destroys itself and leaves before it makes children or subscribes.
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    color = {0.93f, 0.97f, 0.94f, 0.92f};
    const float h = size.y;
    // The flag is half as wide again as it is high: at a height of 60 it measures 72 by 48, the
    // label starts at 16 + 72 = 88 and ends 8 before the right edge.
    flag = Node::Create<Image>(this, "Flag", Rect{8, 6, (h - 12) * 1.5f, h - 12}).get();
    flag->raycastTarget = false;
    label =
        Node::Create<Label>(this, "Label", Rect{16 + (h - 12) * 1.5f, 0, size.x - 24 - (h - 12) * 1.5f, h})
            .get();
    label->fontSize = 22;
    label->bold = true;
    label->color = {0.12f, 0.36f, 0.2f, 1};
    // The first option stands in for as long as ShowCurrentLocale finds no service or no matching
    // option.
    if (!locales.empty()) {
        flag->image = locales.front().flag;
        label->text = locales.front().text;
    }
    click = ClickEvent.Subscribe([this] { ShowPU(); });
    if (auto* l = Localization())
        languageChange = l->LanguageChangeEvent.Subscribe([this] { ShowCurrentLocale(); });
    ShowCurrentLocale();
}

void LocalizeControl::onDestroy() {
    languageChange.Reset();
    click.Reset();
    UnregisterInstance();
}

void LocalizeControl::ShowCurrentLocale() {
    auto* l = Localization();
    if (!l) return;
    const std::string current = l->CurrentLanguage();
    Log::Info("Current locale: " + current);
    // The first option containing the name wins. An empty name is ruled out because find would
    // report it in every text.
    for (const auto& option : locales)
        if (!current.empty() && option.text.find(current) != std::string::npos) {
            flag->image = option.flag;
            label->text = option.text;
            return;
        }
}

void LocalizeControl::ShowPU() {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return;
    gui->ShowPopUp([options = locales] { return std::make_shared<LanguageWindow>(options); }, nullptr,
                   nullptr);
}

LangLine::LangLine(const LanguageOption& option, Rect rect) : Button("LangLine", rect), locale(option.text) {
    color = {0.93f, 0.97f, 0.94f, 0.92f};
    auto i = std::make_shared<Image>("Icon", Rect{14, 8, 66, 44}, option.flag);
    i->raycastTarget = false;
    AddChild(i);
    icon = i.get();
    auto name = std::make_shared<Label>("Name", Rect{96, 0, rect.w - 110, rect.h}, option.text);
    name->fontSize = 26;
    name->bold = true;
    name->align = TextAlign::Left;
    name->color = {0.12f, 0.36f, 0.2f, 1};
    AddChild(name);
    elementName = name.get();
}

LanguageWindow::LanguageWindow(std::vector<LanguageOption> options)
    : PopUpsController("LanguageWindow", {70, 300, 400, 340}), locales(std::move(options)) {
    // Made without text; RefreshWindow fills it in, so the title follows a change of language.
    auto title = std::make_shared<Label>("Title", Rect{20, 16, 360, 50}, "");
    title->fontSize = 30;
    title->bold = true;
    title->wrap = true;
    Box().AddChild(title);
    titleLabel = title.get();
}

void LanguageWindow::RefreshWindow() {
    titleLabel->text = Tr("language_window_title");
    // The rows are made once: a change of language refreshes the window from a row's own press.
    if (!lines.empty()) return;
    float y = 84;
    // Rows are 60 high and 76 apart, leaving 16 between them: two options lie at y 84 and 160.
    for (const auto& option : locales) {
        auto line = Node::Create<LangLine>(&Box(), option, Rect{30, y, 340, 60});
        line->ClickEvent.AddListener([this, locale = option.text] { Select(locale); });
        lines.push_back(line.get());
        y += 76;
    }
}

// The window closes even when there is no localization service to take the choice.
void LanguageWindow::Select(const std::string& locale) {
    if (auto* l = Localization()) l->SetCurrentLanguage(locale);
    CloseWindow();
}
