#pragma once

#include "platform/Vec.h"
#include "platform/WallClock.h"
#include "platform/input/Input.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of a recording: what happens at which frame (frames count from 0).
struct RecordedEvent {
    enum class Kind {
        Down,        // pointer pressed at `position`
        Move,        // pointer dragged to `position`
        Up,          // pointer released at `position`
        Key,         // a key named by `text` (Escape)
        Quit,        // the window was closed
        Pause,       // minimised
        Resume,      // restored
        FocusGained, // the window got the keyboard focus
        FocusLost,
        Clock, // the wall clock moves by `clockOffset` before the frame
        Shot,  // after the frame: its picture as PNG at `text`
        Dump,  // after the frame: the game's state as JSON at `text`
        End    // the frame is the last one to run
    };

    std::int64_t frame = 0;
    Kind kind = Kind::Down;
    Vec2 position; // in the 540 x 960 screen
    std::string text;
    std::chrono::seconds clockOffset{0};
    int line = 0; // where it stands in its file; 0 when it was not read from one

    friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

// The text that records a game's input, and that drives the game when written by hand:
//   seed 7
//   start 12/24/2026 11:06:00
//   120 down 270 640
//   124 move 337 640
//   126 up 337 640
//   200 key Escape
//   300 clock +3h
//   310 shot board.png
//   320 dump state.json
//   400 end
// Blank lines and lines starting with # are skipped. Frames never go back, and nothing follows
// `end`.
// The input event a line stands for; none for the lines the replayer handles itself (clock,
// shot, dump, end).
[[nodiscard]] std::optional<InputKind> InputOf(RecordedEvent::Kind kind);
// The line of an input event.
[[nodiscard]] RecordedEvent::Kind KindOf(InputKind input);

struct RecordingParse;

class InputRecording {
  public:
    // `name` starts every error message ("name:7: ...").
    [[nodiscard]] static RecordingParse Parse(std::istream& in, std::string_view name);
    [[nodiscard]] static RecordingParse Load(const std::filesystem::path& path);

    [[nodiscard]] static std::string FormatEvent(const RecordedEvent& event);
    [[nodiscard]] static std::string FormatSeed(std::uint32_t seed);
    [[nodiscard]] static std::string FormatStart(WallTime start);
    // The whole text: the header lines present, then one line per event.
    [[nodiscard]] std::string ToText() const;

    // The frame after which a replay stops: the `end` line's, else the last line's; none when
    // there are no events.
    [[nodiscard]] std::optional<std::int64_t> LastFrame() const;
    [[nodiscard]] bool HasShots() const;

    std::optional<std::uint32_t> seed;
    std::optional<WallTime> start;
    std::vector<RecordedEvent> events;
};

struct RecordingParse {
    std::optional<InputRecording> recording; // none: `error` names the line and what is wrong
    std::string error;
};
