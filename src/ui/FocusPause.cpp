/*
 * Stops the board when the application is paused and starts it again on return, remembering
 * whether the stop was its own.
 */
#include "ui/FocusPause.h"

#include "platform/Engine.h"
#include "platform/Time.h"
#include "play/MatchBoard.h"

void FocusPause::awake() {
    if (auto* engine = Engine::Instance())
        pause = engine->ApplicationPauseEvent.Subscribe([this](bool p) { ApplicationPauseEventHandler(p); });
}

void FocusPause::onDestroy() {
    pause.Reset();
}

void FocusPause::ApplicationPauseEventHandler(bool paused) {
    auto* board = MatchBoard::Instance();
    if (paused) {
        if (board && !pausedByUs && Time::timeScale() != 0) {
            board->Pause();
            pausedByUs = true;
        }
        return;
    }
    // Pause both stops and resumes, so it is called only while time still stands; otherwise it
    // would stop a running game.
    if (pausedByUs && board && Time::timeScale() == 0) board->Pause();
    pausedByUs = false;
}
