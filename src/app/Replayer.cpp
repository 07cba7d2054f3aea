/*
 * Replays a recording by walking its one event list with two separate cursors, driven by the
 * engine's frame events. The start pass applies clock moves and input, the end pass writes
 * pictures and dumps, and each steps over the other's kinds. Events must be in ascending frame
 * order, because a cursor stops at the first later one.
 */
#include "app/Replayer.h"

#include "app/FrameClock.h"
#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

#include <iostream>

// `r` is already moved from when lastFrame is set, so it reads `recording`, which must stay
// declared before it.
Replayer::Replayer(Engine& e, FrameClock& c, InputRecording r)
    : engine(e), clock(c), recording(std::move(r)), lastFrame(recording.LastFrame().value_or(0)) {
    startConnection = engine.FrameStartEvent.Subscribe([this](std::int64_t frame) { FrameStart(frame); });
    endConnection = engine.FrameEndEvent.Subscribe([this](std::int64_t frame) { FrameEnd(frame); });
}

Replayer::~Replayer() = default;

void Replayer::FrameStart(std::int64_t frame) {
    auto& events = recording.events;
    // `<=` also picks up events of frames that were passed over.
    for (; nextBefore < events.size() && events[nextBefore].frame <= frame; ++nextBefore) {
        const auto& e = events[nextBefore];
        if (e.kind == RecordedEvent::Kind::Clock)
            clock.Move(e.clockOffset);
        else if (auto key = e.kind == RecordedEvent::Kind::Key ? KeyByName(e.text) : std::nullopt)
            engine.GetInput().InjectKey(*key);
        else if (const auto input = InputOf(e.kind))
            engine.GetInput().Inject(*input, engine.GetCamera().CanvasToScreen(e.position));
    }
}

void Replayer::FrameEnd(std::int64_t frame) {
    auto& events = recording.events;
    for (; nextAfter < events.size() && events[nextAfter].frame <= frame; ++nextAfter) {
        const auto& e = events[nextAfter];
        std::string error;
        if (e.kind == RecordedEvent::Kind::Shot) {
            if (engine.GetRenderer().SavePng(e.text))
                std::cout << "wrote " << e.text << '\n';
            else
                error = "Cannot write the picture " + e.text;
        } else if (e.kind == RecordedEvent::Kind::Dump) {
            (void)WriteGameState(e.text, error);
        }
        // A failed write is noted and the replay goes on.
        if (!error.empty()) {
            std::cerr << error << '\n';
            errors += error + '\n';
        }
    }
    // Comes after the loop so the last frame's files are written first.
    if (frame >= lastFrame) engine.Quit();
}
