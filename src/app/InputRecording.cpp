/*
 * Converts a recording between its text form and InputRecording. One table ties each event kind to
 * its name, the arguments that follow it and its input, and both directions go through it: reading
 * looks a row up by name, writing by kind. Parse feeds the lines in order to a single LineReader,
 * which carries the state that spans lines and stops at the first malformed one. The rules on
 * order and range are checked only while reading; the formatting functions write what they are
 * given.
 */
#include "app/InputRecording.h"

#include "platform/DateTimeText.h"
#include "platform/input/Input.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {
using Kind = RecordedEvent::Kind;

// What follows the event's name on its line.
enum class Shape { Bare, Position, Key, Offset, File };

struct KindName {
    Kind kind;
    std::string_view name;
    Shape shape;
    std::optional<InputKind> input; // none: a line the replayer handles itself
};
// A new Kind needs a row here, or EntryOf takes it for the last one, the end line.
constexpr std::array<KindName, 13> Names = {
    {{Kind::Down, "down", Shape::Position, InputKind::PointerDown},
     {Kind::Move, "move", Shape::Position, InputKind::PointerDrag},
     {Kind::Up, "up", Shape::Position, InputKind::PointerUp},
     {Kind::Key, "key", Shape::Key, InputKind::Back},
     {Kind::Quit, "quit", Shape::Bare, InputKind::Quit},
     {Kind::Pause, "pause", Shape::Bare, InputKind::Pause},
     {Kind::Resume, "resume", Shape::Bare, InputKind::Resume},
     {Kind::FocusGained, "focus", Shape::Bare, InputKind::FocusGained},
     {Kind::FocusLost, "unfocus", Shape::Bare, InputKind::FocusLost},
     {Kind::Clock, "clock", Shape::Offset, std::nullopt},
     {Kind::Shot, "shot", Shape::File, std::nullopt},
     {Kind::Dump, "dump", Shape::File, std::nullopt},
     {Kind::End, "end", Shape::Bare, std::nullopt}}};

constexpr std::int64_t MaxFrame = 1'000'000'000;
// The clock may move a century either way in all: far enough for any timer, short of the
// instants a time point can hold.
constexpr std::chrono::seconds MaxClockMove = std::chrono::hours(24 * 365 * 100);
constexpr std::string_view KeyEscape = "Escape";

const KindName& EntryOf(Kind kind) {
    for (const auto& n : Names)
        if (n.kind == kind) return n;
    return Names.back();
}

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid.
const KindName* EntryNamed(std::string_view name) {
    for (const auto& n : Names)
        if (n.name == name) return &n;
    return nullptr;
}

// The words are views into `text`, not copies, so they last only as long as its buffer does. Rest
// relies on this to find a word's place in the line.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        // std::isspace is undefined for negative values, which a plain char may hold for non-ASCII
        // text; hence the cast. A carriage return counts as space, so lines ending in CRLF read
        // the same.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t from = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > from) words.push_back(text.substr(from, i - from));
    }
    return words;
}

// What follows the first `skip` words, without the spaces around it.
std::string_view Rest(std::string_view text, const std::vector<std::string_view>& words, size_t skip) {
    if (words.size() <= skip) return {};
    // `words` must come from Words(text), since the place is a difference of pointers into one
    // buffer. For "310 shot my board.png" and skip 2 it is 9, and the 12 characters to the end of
    // the last word give "my board.png", inner space kept.
    const auto from = static_cast<size_t>(words[skip].data() - text.data());
    const auto& last = words.back();
    return text.substr(from, static_cast<size_t>(last.data() + last.size() - text.data()) - from);
}

template <typename T> std::optional<T> Number(std::string_view word) {
    T value{};
    const auto* end = word.data() + word.size();
    const auto [at, ec] = std::from_chars(word.data(), end, value);
    // The whole word must be the number: "12x" stops before the end and is refused, as is a value
    // that does not fit T. std::from_chars takes no leading plus, and a minus only for signed
    // types.
    if (ec != std::errc{} || at != end) return std::nullopt;
    return value;
}

// "+3h", "-30m", "90s", "+2d".
std::optional<std::chrono::seconds> ClockOffset(std::string_view word) {
    // The shortest offset is a digit and its unit, so the word still has a character once the unit
    // is cut off.
    if (word.size() < 2) return std::nullopt;
    std::int64_t unit = 0;
    switch (word.back()) {
    case 's':
        unit = 1;
        break;
    case 'm':
        unit = 60;
        break;
    case 'h':
        unit = 3600;
        break;
    case 'd':
        unit = 86400;
        break;
    default:
        return std::nullopt;
    }
    word.remove_suffix(1);
    // One sign at most: "+-3h" is a slip of the pen, not three hours back.
    if (word.front() == '+' && word.size() > 1 && word[1] != '-') word.remove_prefix(1);
    // "+3h" arrives here as "3", "-30m" as "-30", while "+-3h" keeps its plus and fails.
    const auto count = Number<std::int64_t>(word);
    // The limit is divided by the unit so that the count is checked before it is multiplied, which
    // keeps the product from overflowing. For days it is 3153600000 / 86400 = 36500: "36500d"
    // passes, "36501d" does not.
    const std::int64_t most = MaxClockMove.count() / unit;
    if (!count || *count > most || *count < -most) return std::nullopt;
    return std::chrono::seconds(*count * unit);
}

std::string Coordinate(float v) {
    // Hundredths of a pixel are more than any pointer gives, and keep hand-made files tidy.
    const double rounded = std::round(static_cast<double>(v) * 100) / 100;
    std::array<char, 32> buf{};
    // Gives the shortest text that reads back as the same double: 270 becomes "270", and 12.3456,
    // rounded first, "12.35".
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), rounded);
    return ec == std::errc{} ? std::string(buf.data(), end) : "0";
}

// Reads one recording line by line into `out`. Needs a fresh instance for each recording, because
// the end flag and the clock total carry over between lines. Both the name and `out` must outlive
// it.
class LineReader {
  public:
    LineReader(std::string_view name, InputRecording& out) : name(name), out(out) {}

    // False, with `error` set, when the line is malformed.
    bool Read(std::string_view text, int number) {
        line = number;
        const auto words = Words(text);
        // Comes before the check for the end line, so blank lines and # lines may still follow it.
        if (words.empty() || words.front().front() == '#') return true;
        if (words.front() == "seed") return ReadSeed(words);
        if (words.front() == "start") return ReadStart(Rest(text, words, 1));
        if (ended) return Fail("nothing may follow the end line");
        const auto frame = Number<std::int64_t>(words.front());
        if (!frame || *frame < 0 || *frame > MaxFrame)
            return Fail("expected a frame number from 0 to " + std::to_string(MaxFrame) +
                        " or a seed or start line, not \"" + std::string(words.front()) + "\"");
        // Equal frames are allowed; such events keep their order in the file.
        if (!out.events.empty() && *frame < out.events.back().frame)
            return Fail("frame " + std::to_string(*frame) + " comes after frame " +
                        std::to_string(out.events.back().frame));
        if (words.size() < 2) return Fail("frame " + std::to_string(*frame) + " names no event");
        const KindName* entry = EntryNamed(words[1]);
        if (!entry) return Fail("unknown event \"" + std::string(words[1]) + "\"");
        RecordedEvent e;
        e.frame = *frame;
        e.kind = entry->kind;
        e.line = number;
        // The event is stored only once its arguments are read, so a malformed line adds none.
        if (!ReadArguments(e, entry->shape, text, words)) return false;
        ended = e.kind == Kind::End;
        out.events.push_back(std::move(e));
        return true;
    }

    std::string error;

  private:
    bool Fail(const std::string& why) {
        error = std::string(name) + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    // `wanted` counts the frame and the event name too: "120 down 270 640" is 4 words. Needs at
    // least two words, which Read has checked.
    bool Count(const std::vector<std::string_view>& words, size_t wanted, std::string_view usage) {
        if (words.size() == wanted) return true;
        return Fail(std::string(words[1]) + " takes " + std::string(usage));
    }

    bool ReadArguments(RecordedEvent& e, Shape shape, std::string_view text,
                       const std::vector<std::string_view>& words) {
        switch (shape) {
        case Shape::Position: {
            if (!Count(words, 4, "x and y")) return false;
            const auto x = Number<float>(words[2]), y = Number<float>(words[3]);
            // std::from_chars also accepts "inf" and "nan" for a float, so being a number is not
            // enough. Positions outside the screen pass.
            if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
                return Fail("x and y must be numbers, not \"" + std::string(Rest(text, words, 2)) + "\"");
            e.position = {*x, *y};
            return true;
        }
        case Shape::Key:
            if (!Count(words, 3, "a key name (Escape, Left, Right, Up, Down, Select, Tab, BackTab, F11)"))
                return false;
            if (words[2] != KeyEscape && !KeyByName(words[2]))
                return Fail("unknown key \"" + std::string(words[2]) +
                            "\" (Escape, Left, Right, Up, Down, Select, Tab, BackTab or F11)");
            e.text = words[2];
            return true;
        case Shape::Offset: {
            if (!Count(words, 3, "an offset such as +3h, -30m, 90s or +2d")) return false;
            const auto offset = ClockOffset(words[2]);
            if (!offset)
                return Fail("clock offset \"" + std::string(words[2]) +
                            "\" is not like +3h, -30m, 90s or +2d");
            // Each offset is within the limit by itself, but several may add up beyond it:
            // "+36500d" and then "+1d" fails at the second. Moves in opposite directions cancel
            // out.
            clockMoved += *offset;
            if (std::chrono::abs(clockMoved) > MaxClockMove)
                return Fail("the clock would move more than a hundred years");
            e.clockOffset = *offset;
            return true;
        }
        case Shape::File:
            // Only a minimum is asked for, because a file name may contain spaces.
            if (words.size() < 3) return Fail(std::string(words[1]) + " takes a file name");
            e.text = Rest(text, words, 2);
            return true;
        case Shape::Bare:
            return Count(words, 2, "nothing more");
        }
        return Fail("unknown event");
    }

    bool ReadSeed(const std::vector<std::string_view>& words) {
        // The end line is stored as an event as well, so this also refuses a seed after it.
        if (!out.events.empty()) return Fail("the seed line must come before the first event");
        // Tests whether a seed is present, not its value, so a seed of 0 counts as the first.
        if (out.seed) return Fail("a second seed line");
        const auto seed = words.size() == 2 ? Number<std::uint32_t>(words[1]) : std::nullopt;
        if (!seed) return Fail("seed takes one number from 0 to 4294967295");
        out.seed = *seed;
        return true;
    }

    bool ReadStart(std::string_view when) {
        if (!out.events.empty()) return Fail("the start line must come before the first event");
        if (out.start) return Fail("a second start line");
        const auto start = ParseDateTime(when);
        if (!start)
            return Fail("start takes a local date and time as MM/dd/yyyy HH:mm:ss, not \"" +
                        std::string(when) + "\"");
        out.start = *start;
        return true;
    }

    std::string_view name;
    InputRecording& out;
    int line = 0;
    bool ended = false;
    std::chrono::seconds clockMoved{0};
};
} // namespace

std::optional<InputKind> InputOf(RecordedEvent::Kind kind) {
    return EntryOf(kind).input;
}

RecordedEvent::Kind KindOf(InputKind input) {
    // An empty `input` equals no InputKind, so the clock, shot, dump and end rows are passed over.
    // Back gives Key, whose line also needs the key's name in `text` to be readable again.
    for (const auto& n : Names)
        if (n.input == input) return n.kind;
    return Kind::Quit;
}

RecordingParse InputRecording::Parse(std::istream& in, std::string_view name) {
    InputRecording recording;
    LineReader reader(name, recording);
    std::string text;
    // Numbers start at 1 and include blank and # lines, so an error points at the line an editor
    // shows. A failure drops what was read so far; an empty stream gives a recording without
    // events.
    for (int number = 1; std::getline(in, text); ++number)
        if (!reader.Read(text, number)) return {std::nullopt, reader.error};
    return {std::move(recording), {}};
}

RecordingParse InputRecording::Load(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return {std::nullopt, "Cannot read the recording " + path.string()};
    return Parse(in, path.string());
}

std::string InputRecording::FormatEvent(const RecordedEvent& e) {
    const KindName& entry = EntryOf(e.kind);
    std::string line = std::to_string(e.frame) + ' ' + std::string(entry.name);
    switch (entry.shape) {
    case Shape::Position:
        return line + ' ' + Coordinate(e.position.x) + ' ' + Coordinate(e.position.y);
    case Shape::Key:
    case Shape::File:
        return line + ' ' + e.text;
    case Shape::Offset: {
        // Offsets are written in seconds whatever unit they were read in: "+3h" comes back as
        // "+10800s". A negative count brings its own minus, as in "-1800s".
        const auto s = e.clockOffset.count();
        return line + ' ' + (s < 0 ? "" : "+") + std::to_string(s) + 's';
    }
    case Shape::Bare:
        break;
    }
    return line;
}

std::string InputRecording::FormatSeed(std::uint32_t seed) {
    return "seed " + std::to_string(seed);
}

std::string InputRecording::FormatStart(WallTime start) {
    return "start " + FormatDateTime(start);
}

std::string InputRecording::ToText() const {
    std::ostringstream out;
    // The header lines go first because the reader refuses them after an event.
    if (seed) out << FormatSeed(*seed) << '\n';
    if (start) out << FormatStart(*start) << '\n';
    for (const auto& e : events)
        out << FormatEvent(e) << '\n';
    return out.str();
}

std::optional<std::int64_t> InputRecording::LastFrame() const {
    if (events.empty()) return std::nullopt;
    // Relies on `events` being in frame order, which Parse ensures; code that fills the vector
    // itself must keep to it.
    return events.back().frame;
}

bool InputRecording::HasShots() const {
    for (const auto& e : events)
        if (e.kind == Kind::Shot) return true;
    return false;
}
