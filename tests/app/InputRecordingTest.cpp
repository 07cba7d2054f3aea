/*
 * Pins down the text form of a recorded play, from parsing and refusals to writing it back, and
 * then what is built around it: the clock that follows frame numbers, the record and replay
 * options, and a game run given a bad recording. Most cases pass a string through ParseText and
 * look at either the recording or the error in the result. The run test instead puts a real file
 * on disk and follows the same kind of error out to stderr and the exit code.
 */
#include "app/InputRecording.h"

#include "ParseArgs.h"
#include "app/CommandLine.h"
#include "app/FrameClock.h"
#include "app/GameRunner.h"
#include "platform/DateTimeText.h"
#include "platform/TempDir.h"
#include "platform/input/Input.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Kind = RecordedEvent::Kind;

// The name handed to the parser is only a label: no such file is opened, but error messages start
// with it, which the table of malformed lines relies on.
RecordingParse ParseText(const std::string& text) {
    std::istringstream in(text);
    return InputRecording::Parse(in, "bug.txt");
}
} // namespace

TEST(InputRecording, ReadsEveryKindOfLineAndWritesItBackTheSameWay) {
    // The layout is uneven on purpose: a comment, a blank line, several spaces, a tab and a CRLF
    // ending must all be accepted. The seed is above 2147483647, so reading it as a signed 32-bit
    // number would fail here.
    const std::string text = "# a bug report\n"
                             "seed 4000000000\n"
                             "start 12/24/2026 11:06:00\n"
                             "\n"
                             "120 down 270 640\n"
                             "124 move 337.25 640.5\n"
                             "126   up\t337 -3\r\n"
                             "200 key Escape\n"
                             "210 quit\n"
                             "211 pause\n"
                             "211 resume\n"
                             "212 focus\n"
                             "212 unfocus\n"
                             "300 clock +3h\n"
                             "301 clock -30m\n"
                             "302 clock 2d\n"
                             "310 shot board 1.png\n"
                             "320 dump state.json\n"
                             "400 end\n";
    const auto parsed = ParseText(text);
    ASSERT_TRUE(parsed.recording) << parsed.error;
    const auto& r = *parsed.recording;
    EXPECT_EQ(r.seed, 4000000000u);
    ASSERT_TRUE(r.start);
    EXPECT_EQ(FormatDateTime(*r.start), "12/24/2026 11:06:00");
    const std::vector<std::pair<Kind, std::int64_t>> kinds = {
        {Kind::Down, 120},      {Kind::Move, 124},  {Kind::Up, 126},     {Kind::Key, 200},
        {Kind::Quit, 210},      {Kind::Pause, 211}, {Kind::Resume, 211}, {Kind::FocusGained, 212},
        {Kind::FocusLost, 212}, {Kind::Clock, 300}, {Kind::Clock, 301},  {Kind::Clock, 302},
        {Kind::Shot, 310},      {Kind::Dump, 320},  {Kind::End, 400}};
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(r.events.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(r.events[i].kind, kinds[i].first) << i;
        EXPECT_EQ(r.events[i].frame, kinds[i].second) << i;
    }
    EXPECT_EQ(r.events[0].line, 5);
    EXPECT_EQ(r.events[1].position, (Vec2{337.25f, 640.5f}));
    // A position may lie outside the screen, and the carriage return after -3 must not spoil the
    // number.
    EXPECT_EQ(r.events[2].position, (Vec2{337, -3}));
    EXPECT_EQ(r.events[9].clockOffset, std::chrono::hours(3));
    EXPECT_EQ(r.events[10].clockOffset, -std::chrono::minutes(30));
    // An offset without a sign moves the clock forward: 2d is 48 hours.
    EXPECT_EQ(r.events[11].clockOffset, std::chrono::hours(48));
    // The file name is the rest of the line, so a space inside it is kept.
    EXPECT_EQ(r.events[12].text, "board 1.png");
    EXPECT_EQ(r.events[13].text, "state.json");
    EXPECT_EQ(r.LastFrame(), 400);
    EXPECT_TRUE(r.HasShots());

    // Written back and read again, the same recording (line numbers aside).
    const auto again = ParseText(r.ToText());
    ASSERT_TRUE(again.recording) << again.error << '\n' << r.ToText();
    EXPECT_EQ(again.recording->seed, r.seed);
    EXPECT_EQ(again.recording->start, r.start);
    ASSERT_EQ(again.recording->events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        auto e = again.recording->events[i];
        e.line = r.events[i].line;
        EXPECT_EQ(e, r.events[i]) << InputRecording::FormatEvent(r.events[i]);
    }
    EXPECT_EQ(InputRecording::FormatEvent(r.events[1]), "124 move 337.25 640.5");
    // Offsets are written in seconds whatever unit was read: 3h becomes 3 * 3600 = 10800. The
    // length survives the round trip, the spelling does not.
    EXPECT_EQ(InputRecording::FormatEvent(r.events[9]), "300 clock +10800s");
}

TEST(InputRecording, AMalformedLineIsRefusedNamingItsNumber) {
    struct Case {
        std::string text;
        std::string error; // the whole message starts "bug.txt:<line>: "
    };
    // Several cases sit just past a limit: 4294967296 is one more than 32 unsigned bits hold, and
    // 9223372036854775808 one more than the largest signed 64-bit number. The two moves of 36000
    // days are about 98.6 years each, so the first passes and the second is refused: the hundred
    // years apply to the sum. Blank and comment lines still count in the reported number.
    const std::vector<Case> cases = {
        {"10 down 1 2\nhello\n", "bug.txt:2: expected a frame number"},
        {"-1 up 1 2\n", "bug.txt:1: expected a frame number"},
        {"1000000001 up 1 2\n", "bug.txt:1: expected a frame number"},
        {"10x down 1 2\n", "bug.txt:1: expected a frame number"},
        {"\n\n12\n", "bug.txt:3: frame 12 names no event"},
        {"5 jump\n", "bug.txt:1: unknown event \"jump\""},
        {"5 down 1\n", "bug.txt:1: down takes x and y"},
        {"5 move 1 2 3\n", "bug.txt:1: move takes x and y"},
        {"5 up one 2\n", "bug.txt:1: x and y must be numbers, not \"one 2\""},
        {"5 up nan 2\n", "bug.txt:1: x and y must be numbers"},
        {"5 up inf 2\n", "bug.txt:1: x and y must be numbers"},
        {"5 key PageDown\n",
         "bug.txt:1: unknown key \"PageDown\" (Escape, Left, Right, Up, Down, Select, Tab, BackTab or F11)"},
        {"5 key\n", "bug.txt:1: key takes a key name"},
        {"5 clock 3h\n6 clock +3\n", "bug.txt:2: clock offset \"+3\" is not like"},
        {"5 clock +3y\n", "bug.txt:1: clock offset \"+3y\""},
        {"5 clock +h\n", "bug.txt:1: clock offset \"+h\""},
        {"5 clock +99999999999999999999d\n", "bug.txt:1: clock offset"},
        {"5 clock -9223372036854775808s\n", "bug.txt:1: clock offset"},
        {"5 clock +-3h\n", "bug.txt:1: clock offset"},
        {"5 clock +36000d\n6 clock +36000d\n", "bug.txt:2: the clock would move more than a hundred years"},
        {"5 shot\n", "bug.txt:1: shot takes a file name"},
        {"5 dump   \n", "bug.txt:1: dump takes a file name"},
        {"5 quit now\n", "bug.txt:1: quit takes nothing more"},
        {"9 up 1 2\n8 down 1 2\n", "bug.txt:2: frame 8 comes after frame 9"},
        {"9 end\n# fine\n10 up 1 2\n", "bug.txt:3: nothing may follow the end line"},
        {"seed 1\nseed 2\n", "bug.txt:2: a second seed line"},
        {"seed -1\n", "bug.txt:1: seed takes one number"},
        {"seed 4294967296\n", "bug.txt:1: seed takes one number"},
        {"1 up 1 2\nseed 3\n", "bug.txt:2: the seed line must come before the first event"},
        {"start 02/31/2026 10:00:00\n", "bug.txt:1: start takes a local date and time"},
        {"start 12/24/2026\n", "bug.txt:1: start takes a local date and time"},
        {"start 12/24/2026 10:00:00\nstart 12/24/2026 10:00:00\n", "bug.txt:2: a second start line"},
        {"1 up 1 2\nstart 12/24/2026 10:00:00\n", "bug.txt:2: the start line must come before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = ParseText(c.text);
        EXPECT_FALSE(r.recording);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the table may leave out the end of a long message.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
}

TEST(InputRecording, EveryInputEventHasALineThatReplaysAsItself) {
    // Going to a recorded kind and back must give the same input. An input kind added later
    // belongs in this list too, since the loop sees only what is written here.
    for (auto input :
         {InputKind::PointerDown, InputKind::PointerDrag, InputKind::PointerUp, InputKind::Back,
          InputKind::Quit, InputKind::Pause, InputKind::Resume, InputKind::FocusGained, InputKind::FocusLost})
        EXPECT_EQ(InputOf(KindOf(input)), input) << static_cast<int>(input);
    // These kinds steer the replay itself and stand for no input, so the conversion has to come
    // back empty.
    for (auto kind : {Kind::Clock, Kind::Shot, Kind::Dump, Kind::End})
        EXPECT_FALSE(InputOf(kind)) << static_cast<int>(kind);
}

// A file with only a comment is a valid recording with no events, not an error; seed, start and
// last frame must then read as absent.
TEST(InputRecording, AnEmptyFileHasNothingToPlay) {
    const auto r = ParseText("# nothing yet\n");
    ASSERT_TRUE(r.recording) << r.error;
    EXPECT_FALSE(r.recording->seed);
    EXPECT_FALSE(r.recording->start);
    EXPECT_FALSE(r.recording->LastFrame());
    EXPECT_FALSE(r.recording->HasShots());
}

TEST(FrameClock, MovesWithTheFramesAndByHand) {
    // The date hardly matters, because the checks below compare only distances from it.
    const WallTime start{std::chrono::hours(24 * 365 * 56)};
    FrameClock clock(start, 30);
    EXPECT_EQ(clock.Now(), start);
    clock.SetFrame(90);
    // Frame 90 at 30 frames a second is 3 seconds.
    EXPECT_EQ(clock.Now(), start + std::chrono::seconds(3));
    clock.Move(std::chrono::hours(3));
    clock.Move(-std::chrono::minutes(30));
    // Moves by hand add up, 180 - 30 = 150 minutes, and come on top of the time given by the
    // frame.
    EXPECT_EQ(clock.Now(), start + std::chrono::seconds(3) + std::chrono::minutes(150));
    // A frame count of a long play does not drift by a rounding per frame.
    clock.SetFrame(30 * 3600 * 24);
    // 2592000 frames at 30 a second are 86400 seconds, exactly one day. Setting the frame replaces
    // the earlier 3 seconds, while the 150 minutes moved by hand stay.
    EXPECT_EQ(clock.Now(), start + std::chrono::hours(24) + std::chrono::minutes(150));
}

TEST(RecordCommandLine, RecordAndReplayOptions) {
    const auto record = Parse({"--record", "play.txt", "--data-dir", "/tmp/here"});
    ASSERT_TRUE(record.options) << record.message;
    EXPECT_EQ(record.options->record, "play.txt");
    EXPECT_EQ(record.options->dataDir, "/tmp/here");

    // A replay plays into a temporary folder unless one is named: never the player's save.
    const auto replay = Parse({"--headless", "--replay", "bug.txt"});
    ASSERT_TRUE(replay.options) << replay.message;
    EXPECT_EQ(replay.options->replay, "bug.txt");
    EXPECT_TRUE(replay.options->dataDir.empty());
    const auto named = Parse({"--replay", "bug.txt", "--data-dir", "/tmp/copy"});
    ASSERT_TRUE(named.options) << named.message;
    EXPECT_EQ(named.options->dataDir, "/tmp/copy");

    const auto both = Parse({"--record", "a.txt", "--replay", "b.txt"});
    EXPECT_FALSE(both.options);
    EXPECT_NE(both.exitCode, 0);
}

TEST(RecordCommandLine, AMalformedReplayStopsBeforeTheGameStarts) {
    const TempDir scratch;
    const auto& folder = scratch.path;
    ASSERT_FALSE(folder.empty());
    const auto file = folder / "bug.txt";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // game reads it. Its third line lacks the y.
    std::ofstream(file) << "seed 3\n10 down 270 810\n11 up 270\n";
    AppOptions o;
    o.headless = true;
    o.replay = file;
    // The folder is not created here, so finding it after the run would mean the game had got as
    // far as opening a save.
    o.dataDir = folder / "data";
    testing::internal::CaptureStderr();
    const int code = RunGame(o);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    // Comparing the whole text also proves that nothing else was printed. The label is now the
    // path of the file.
    EXPECT_EQ(err, file.string() + ":3: up takes x and y\n");
    EXPECT_FALSE(std::filesystem::exists(o.dataDir)); // nothing was started, nothing saved

    o.replay = folder / "missing.txt";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(o), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot read the recording"), std::string::npos);
}

TEST(InputRecording, TheKeysOfKeyboardPlayAreReadAndWrittenByName) {
    const auto parsed = ParseText("10 key Select\n11 key Left\n12 key BackTab\n13 key F11\n");
    ASSERT_TRUE(parsed.recording) << parsed.error;
    const auto& events = parsed.recording->events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(KeyByName(events[0].text), Key::Select);
    // Recordings use the name of the key, F11, while the enumerator is named after what it does.
    EXPECT_EQ(KeyByName(events[3].text), Key::Fullscreen);
    EXPECT_EQ(InputRecording::FormatEvent(events[2]), "12 key BackTab");
    for (Key k :
         {Key::Left, Key::Right, Key::Up, Key::Down, Key::Select, Key::Tab, Key::BackTab, Key::Fullscreen})
        EXPECT_EQ(KeyByName(KeyName(k)), k) << KeyName(k);
}
