/*
 * Writes a run's input as text: seed and start time first, then a line per event stamped with its
 * frame, then an end mark. Lines are flushed as they are written.
 */
#include "app/InputRecorder.h"

#include "app/InputRecording.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"

#include <ostream>

InputRecorder::InputRecorder(Engine& e, std::ostream& o, std::uint32_t seed, WallTime start)
    : engine(e), out(o) {
    out << InputRecording::FormatSeed(seed) << '\n' << InputRecording::FormatStart(start) << std::endl;
    connection = engine.GetInput().DispatchEvent.Subscribe([this](InputKind kind, Vec2 screen) {
        RecordedEvent e;
        e.frame = engine.FrameCount();
        e.kind = KindOf(kind);
        // The screen of the game, whatever the size of the window.
        e.position = engine.GetCamera().ScreenToCanvas(screen);
        // A key reaches both subscriptions; leaving here keeps it from being written twice.
        if (kind == InputKind::Key) return; // written with its name below
        if (e.kind == RecordedEvent::Kind::Key) e.text = "Escape";
        out << InputRecording::FormatEvent(e) << std::endl;
    });
    keys = engine.GetInput().KeyEvent.Subscribe([this](Key key) {
        RecordedEvent e;
        e.frame = engine.FrameCount();
        e.kind = RecordedEvent::Kind::Key;
        e.text = KeyName(key);
        out << InputRecording::FormatEvent(e) << std::endl;
    });
}

InputRecorder::~InputRecorder() {
    Finish();
}

void InputRecorder::Finish() {
    // The owner may call this before the destructor does; a second call must not add another end
    // line.
    if (finished) return;
    finished = true;
    connection.Reset();
    keys.Reset();
    if (engine.FrameCount() > 0) {
        RecordedEvent end;
        // Frames count from 0, so 300 frames end at 299; a run without frames gets no end line.
        end.frame = engine.FrameCount() - 1;
        end.kind = RecordedEvent::Kind::End;
        out << InputRecording::FormatEvent(end) << std::endl;
    }
}
