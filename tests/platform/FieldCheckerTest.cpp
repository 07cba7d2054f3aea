/*
 * Reads a small sample record through FieldChecker the way a content loader does, and compares the
 * messages it gives for bad input. A checker is made with the file name to show in messages,
 * parses a text or a file, and then checks one field per call. Each call returns false on a fault
 * and the first message is kept, so calls can be chained with && and the error read at the end.
 */
#include "platform/FieldChecker.h"

#include "platform/TempDir.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// The position in this list is the value stored: "Fast" reads as 1.
constexpr std::array<const char*, 2> FillNames{"Step", "Fast"};

// A small settings record read the way every content file is read.
struct Sample {
    int count = 7;
    float speed = 1;
    bool on = false;
    std::string name;
    int fill = 0;
};

// Fills the record from the parsed text and stops at the first fault; fields read before it keep
// their new values. An empty path stands for the top level of the file.
bool ReadSample(FieldChecker& c, const Json& j, Sample& s) {
    // The order decides which fault is reported. The kind of the whole value comes first, then
    // unknown keys, so a misspelt name is reported before any field is read. The flag marks a
    // required field, here only "name"; "rows" is checked to be a list but not stored.
    return c.Object(j, "") && c.OnlyKeys(j, "", {"count", "speed", "on", "name", "fill", "rows"}) &&
           c.Int(j, "", "count", s.count, false, 0, 10) && c.Float(j, "", "speed", s.speed, false, 0, 5) &&
           c.Bool(j, "", "on", s.on, false) && c.String(j, "", "name", s.name, true) &&
           c.Enum(j, "", "fill", FillNames, s.fill, false) && c.List(j, "", "rows", false);
}

// Gives the message for a text that must fail. If parsing already fails there is nothing to read,
// and the parser's message is returned.
std::string ErrorOf(std::string_view text) {
    FieldChecker c("content/sample.json");
    Sample s;
    const auto j = c.Parse(text);
    if (j) {
        EXPECT_FALSE(ReadSample(c, *j, s)) << text;
    }
    return c.Error();
}
} // namespace

TEST(FieldCheckerTest, ReadsFieldsAndKeepsDefaultsOfAbsentOnes) {
    FieldChecker c("content/sample.json");
    Sample s;
    const auto j = c.Parse(R"({"name": "x", "speed": 2.5, "fill": "Fast"})");
    ASSERT_TRUE(j);
    ASSERT_TRUE(ReadSample(c, *j, s)) << c.Error();
    // "count" is absent from the text, so the 7 set by the record itself must survive.
    EXPECT_EQ(s.count, 7);
    EXPECT_FLOAT_EQ(s.speed, 2.5f);
    EXPECT_EQ(s.name, "x");
    EXPECT_EQ(s.fill, 1);
    EXPECT_EQ(c.Error(), "");
}

// Each fault gives one message naming the file, the field and what is wrong with it.
TEST(FieldCheckerTest, EachFaultNamesFileAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // For a number the kind is checked before the range: 11 is whole and gets the range message,
    // while 2.5 and 1e10, which is too large for an int, are refused as not whole. A fault of the
    // whole file names no field.
    const Case cases[] = {
        {R"([1])", "content/sample.json: must be a JSON object"},
        {R"({"name": "x", "cuont": 3})", "content/sample.json: cuont: unknown field"},
        {R"({"count": 3})", "content/sample.json: name: missing"},
        {R"({"name": ""})", "content/sample.json: name: must not be empty"},
        {R"({"name": 5})", "content/sample.json: name: must be a text"},
        {R"({"name": "x", "count": 11})", "content/sample.json: count: 11 is not in 0..10"},
        {R"({"name": "x", "count": 2.5})", "content/sample.json: count: must be a whole number"},
        {R"({"name": "x", "count": 1e10})", "content/sample.json: count: must be a whole number"},
        {R"({"name": "x", "speed": "fast"})", "content/sample.json: speed: must be a number"},
        {R"({"name": "x", "speed": 6})", "content/sample.json: speed: 6 is not in 0..5"},
        {R"({"name": "x", "on": 1})", "content/sample.json: on: must be true or false"},
        {R"({"name": "x", "fill": "Slow"})", "content/sample.json: fill: must be one of Step, Fast"},
        {R"({"name": "x", "rows": {}})", "content/sample.json: rows: must be a list"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(FieldCheckerTest, FirstFaultIsKeptAndPathsJoin) {
    FieldChecker c("f.json");
    // Fail returns false so that a check can report and give up in one expression. The path is
    // built from the outside in: "a" and "b" join to "a.b", and index 2 makes it "a.b[2]".
    EXPECT_FALSE(c.Fail(FieldChecker::Index(FieldChecker::Join("a", "b"), 2), "first"));
    EXPECT_FALSE(c.Fail("c", "second"));
    EXPECT_EQ(c.Error(), "f.json: a.b[2]: first");
    // At the top level there is no parent, so no dot is put in front.
    EXPECT_EQ(FieldChecker::Join("", "top"), "top");
}

TEST(FieldCheckerTest, UnreadableOrBrokenFileSaysSo) {
    TempDir dir;
    // The name given here is only for messages; the path really read is the one passed to
    // ReadFile.
    FieldChecker missing("content/none.json");
    EXPECT_FALSE(missing.ReadFile(dir / "none.json"));
    EXPECT_EQ(missing.Error(), "content/none.json: cannot be read");

    std::ofstream(dir / "bad.json") << "{\"a\": 1,\n \"b\": }";
    FieldChecker broken("content/bad.json");
    EXPECT_FALSE(broken.ReadFile(dir / "bad.json"));
    EXPECT_NE(broken.Error().find("content/bad.json: is not valid JSON: parse error at line 2"),
              std::string::npos)
        << broken.Error();

    std::ofstream(dir / "empty.json") << "";
    FieldChecker empty("content/empty.json");
    EXPECT_FALSE(empty.ReadFile(dir / "empty.json"));
    // An empty file can be read, so it is reported as bad JSON and not as unreadable.
    EXPECT_NE(empty.Error().find("is not valid JSON"), std::string::npos) << empty.Error();
}
