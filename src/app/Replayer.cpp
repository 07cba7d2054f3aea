#include "app/Replayer.h"

#include "app/FrameClock.h"
#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

#include <iostream>

namespace {
using Kind = RecordedEvent::Kind;

bool RunsBefore(Kind kind) {
    return kind != Kind::Shot && kind != Kind::Dump && kind != Kind::End;
}

InputKind InputOf(Kind kind) {
    switch (kind) {
    case Kind::Down:
        return InputKind::PointerDown;
    case Kind::Move:
        return InputKind::PointerDrag;
    case Kind::Up:
        return InputKind::PointerUp;
    case Kind::Key:
        return InputKind::Back;
    case Kind::Pause:
        return InputKind::Pause;
    case Kind::Resume:
        return InputKind::Resume;
    case Kind::FocusGained:
        return InputKind::FocusGained;
    case Kind::FocusLost:
        return InputKind::FocusLost;
    case Kind::Quit:
        return InputKind::Quit;
    case Kind::Clock:
    case Kind::Shot:
    case Kind::Dump:
    case Kind::End:
        break;
    }
    return InputKind::Quit; // not input: handled by the replayer itself
}
} // namespace

Replayer::Replayer(Engine& e, FrameClock& c, InputRecording r)
    : engine(e), clock(c), recording(std::move(r)), lastFrame(recording.LastFrame().value_or(0)) {
    startConnection = engine.FrameStartEvent.Subscribe([this](std::int64_t frame) { FrameStart(frame); });
    endConnection = engine.FrameEndEvent.Subscribe([this](std::int64_t frame) { FrameEnd(frame); });
}

Replayer::~Replayer() = default;

void Replayer::FrameStart(std::int64_t frame) {
    auto& events = recording.events;
    for (; nextBefore < events.size() && events[nextBefore].frame <= frame; ++nextBefore) {
        const auto& e = events[nextBefore];
        if (!RunsBefore(e.kind)) continue;
        if (e.kind == Kind::Clock)
            clock.Move(e.clockOffset);
        else if (auto key = e.kind == Kind::Key ? KeyByName(e.text) : std::nullopt)
            engine.GetInput().InjectKey(*key);
        else
            engine.GetInput().Inject(InputOf(e.kind), engine.GetCamera().CanvasToScreen(e.position));
    }
}

void Replayer::FrameEnd(std::int64_t frame) {
    auto& events = recording.events;
    for (; nextAfter < events.size() && events[nextAfter].frame <= frame; ++nextAfter) {
        const auto& e = events[nextAfter];
        std::string error;
        if (e.kind == Kind::Shot) {
            if (engine.GetRenderer().SavePng(e.text))
                std::cout << "wrote " << e.text << '\n';
            else
                error = "Cannot write the picture " + e.text;
        } else if (e.kind == Kind::Dump) {
            (void)WriteGameState(e.text, error);
        }
        if (!error.empty()) {
            std::cerr << error << '\n';
            errors += error + '\n';
        }
    }
    if (frame >= lastFrame) engine.Quit();
}
