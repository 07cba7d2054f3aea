#pragma once

#include "platform/Event.h"
#include "platform/SingleInstance.h"
#include "platform/ui/Button.h"
#include "ui/PopUpsController.h"

#include <string>
#include <vector>

class Image;
class Label;

// One language the player may choose: its name as the language tables give it, and its flag.
struct LanguageOption {
    std::string text;
    std::string flag; // picture below assets/
};

// The language display: a button with the flag and the name of the current language. Pressing it
// opens the language window. It follows the language service's change notification.
class LocalizeControl : public Button, public SingleInstance<LocalizeControl> {
  public:
    explicit LocalizeControl(Rect rect, std::vector<LanguageOption> locales = DefaultLocales());

    void awake() override;
    void onDestroy() override;

    // Shows the first option whose text holds the current language's name; with none, the
    // display stays as it was.
    void ShowCurrentLocale();
    // Opens the language window.
    void ShowPU();

    [[nodiscard]] static std::vector<LanguageOption> DefaultLocales();

    std::vector<LanguageOption> locales;
    Image* flag = nullptr;
    Label* label = nullptr;

  private:
    Connection languageChange;
    Connection click;
};

// One row of the language window: the flag and the name; pressing it picks the language.
class LangLine : public Button {
  public:
    LangLine(const LanguageOption& option, Rect rect);

    Image* icon = nullptr;
    Label* elementName = nullptr;
    std::string locale;
};

// The list of languages; choosing one sets it as the current language and closes the window.
class LanguageWindow : public PopUpsController {
  public:
    explicit LanguageWindow(std::vector<LanguageOption> locales);
    void RefreshWindow() override;
    void Select(const std::string& locale);

    std::vector<LangLine*> lines;

  private:
    std::vector<LanguageOption> locales;
    Label* titleLabel = nullptr;
};
