#pragma once

#include "ui/PopUpsController.h"

#include <string>

class Button;
class Label;

enum class MessageAnswer { Yes = 0, Cancel = 1, No = 2, None = 3 };

// A message box: a caption, a text, and Yes, Cancel and No buttons, each shown only when asked
// for. A button sets the answer and closes the window; Escape closes it with no answer. The
// caption and the text are shown as given; the buttons' texts come from the language tables.
class WarningMessController : public PopUpsController {
  public:
    WarningMessController(std::string caption, std::string message, bool yes, bool cancel, bool no);
    void RefreshWindow() override;

    MessageAnswer answer = MessageAnswer::None;
    Label* captionLabel = nullptr;
    Label* messageLabel = nullptr;
    Button* yesButton = nullptr;
    Button* cancelButton = nullptr;
    Button* noButton = nullptr;

  private:
    Button* AddButton(const char* name, MessageAnswer a, Color color);
};

// A notice at the top of the screen that lets the play go on under it: a refusal (warning) or a
// confirmation. It takes no presses and closes by itself.
class TopNotice : public PopUpsController {
  public:
    TopNotice(std::string caption, std::string message, bool warning);
    Label* captionLabel = nullptr;
    Label* messageLabel = nullptr;
};
