/*
 * Checks that JSON from outside can be parsed, read and written without an exception or a silently
 * wrong number. ParseJson gives nothing for a bad text, and the typed reads give nothing, or a
 * null pointer for lists and objects, when a member is absent, of another kind or out of range.
 * Callers can therefore test one result instead of catching errors. The tests go from whole texts
 * to single members and end with values that no JSON text can hold.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {
TEST(JsonTest, ParseRefusesBadTextsWithoutThrowing) {
    struct Case {
        // Printed on failure in place of the text, which may be 100000 brackets long or hold
        // invalid bytes.
        const char* name;
        std::string text;
    };
    // 1e400 is beyond the largest double, about 1.8e308, and refuses the whole text even deep
    // inside a record. The unclosed brackets would exhaust the stack of a parser that recursed
    // into each of them.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "not json"},
        {"truncated", R"({"list":[{"id":1,)"},
        {"trailing content", R"({"a":1} x)"},
        {"number overflow", "1e400"},
        {"overflow inside a record", R"({"coins":-1e400})"},
        {"invalid UTF-8", "\"\xff\xfe\""},
        {"lone surrogate escape", R"("\ud800")"},
        {"too deep", std::string(MaxJsonDepth + 1, '[') + std::string(MaxJsonDepth + 1, ']')},
        {"very deep and unclosed", std::string(100000, '[')},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseJson(c.text).has_value()) << c.name;

    // Exactly the greatest depth is still accepted; the table above holds one level more.
    const std::string deepest = std::string(MaxJsonDepth, '[') + std::string(MaxJsonDepth, ']');
    EXPECT_TRUE(ParseJson(deepest).has_value());
    // Brackets inside a string are not nesting, and the escaped quote does not end the string, so
    // the brackets after it are text as well.
    EXPECT_TRUE(ParseJson(R"({"s":"[[[[[[ not nesting \" ]]"})").has_value());
}

TEST(JsonTest, ParseKeepsTheOrderOfKeys) {
    auto j = ParseJson(R"({"zeta":1,"alpha":2,"mid":3})");
    ASSERT_TRUE(j);
    // Sorted keys would come out as alpha, mid, zeta.
    EXPECT_EQ(DumpJson(*j), R"({"zeta":1,"alpha":2,"mid":3})");
}

TEST(JsonTest, DumpNeverThrowsOnInvalidUtf8) {
    // The byte ff occurs nowhere in UTF-8, and c3 starts a two-byte character that is cut off
    // here.
    Json j = {{"name", std::string("Bad\xff\xc3")}, {"ok", "Сорт"}};
    const std::string text = DumpJson(j);
    auto back = ParseJson(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(JsonString(*back, "ok"), "Сорт");
    // What stands in for the bad bytes is left open; only the sound start of the name must
    // survive.
    EXPECT_TRUE(JsonString(*back, "name").value_or("").starts_with("Bad"));
}

// Hostile members: every typed read checks kind and range instead of wrapping or throwing.
TEST(JsonTest, TypedReadsOfHostileMembers) {
    // The numbers sit on and just past the limits of each type. 2147483647 is the largest int and
    // 2147483648 is one too many, yet still fits an unsigned.
    auto parsed = ParseJson(R"({
        "small": -3, "int": 42, "intMax": 2147483647, "intOver": 2147483648, "intUnder": -2147483649,
        "big": 1e10, "uintMax": 4294967295, "uintOver": 4294967296, "huge": 18446744073709551616,
        "whole": 3.0, "exp": 1e3, "half": 2.5, "floatOver": 1e39, "tiny": 1e-50,
        "text": "7", "flag": true, "nothing": null, "list": [1], "obj": {"a": 1}
    })");
    ASSERT_TRUE(parsed);
    const Json& j = *parsed;
    struct Case {
        const char* key;
        std::optional<int> asInt;
        std::optional<unsigned> asUnsigned;
        std::optional<float> asFloat;
    };
    // A value counts as whole by its size, not its spelling: 3.0 and 1e3 read as 3 and 1000. -3
    // has no unsigned reading instead of wrapping to 4294967293. 1e39 exceeds the largest float,
    // about 3.4e38, and gives none, whereas 1e-50 is merely too small and becomes 0. Near
    // 2147483647 floats are more than 1 apart, so "intMax" and "intOver" both read as 2147483648.
    const Case cases[] = {
        {"small", -3, std::nullopt, -3.0f},
        {"int", 42, 42u, 42.0f},
        {"intMax", 2147483647, 2147483647u, 2147483647.0f},
        {"intOver", std::nullopt, 2147483648u, 2147483648.0f},
        {"intUnder", std::nullopt, std::nullopt, -2147483649.0f},
        {"big", std::nullopt, std::nullopt, 1e10f},
        {"uintMax", std::nullopt, 4294967295u, 4294967295.0f},
        {"uintOver", std::nullopt, std::nullopt, 4294967296.0f},
        {"huge", std::nullopt, std::nullopt, 18446744073709551616.0f},
        {"whole", 3, 3u, 3.0f},
        {"exp", 1000, 1000u, 1000.0f},
        {"half", std::nullopt, std::nullopt, 2.5f},
        {"floatOver", std::nullopt, std::nullopt, std::nullopt},
        {"tiny", std::nullopt, std::nullopt, 0.0f},
        {"text", std::nullopt, std::nullopt, std::nullopt},
        {"flag", std::nullopt, std::nullopt, std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
        {"list", std::nullopt, std::nullopt, std::nullopt},
        {"obj", std::nullopt, std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the key to the message of a failed comparison below, which would otherwise not tell
        // the row.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonInt(j, c.key), c.asInt);
        EXPECT_EQ(JsonUnsigned(j, c.key), c.asUnsigned);
        EXPECT_EQ(JsonFloat(j, c.key), c.asFloat);
    }

    EXPECT_EQ(JsonBool(j, "flag"), true);
    // A number is not taken for a truth value, nor, below, for a text.
    EXPECT_EQ(JsonBool(j, "int"), std::nullopt);
    EXPECT_EQ(JsonString(j, "text"), "7");
    EXPECT_EQ(JsonString(j, "int"), std::nullopt);
    EXPECT_NE(JsonArray(j, "list"), nullptr);
    EXPECT_EQ(JsonArray(j, "obj"), nullptr);
    EXPECT_NE(JsonObject(j, "obj"), nullptr);
    EXPECT_EQ(JsonObject(j, "list"), nullptr);
}

TEST(JsonTest, MemberReadsOnANonObjectAreNone) {
    for (const char* text : {"[1,2]", "5", "\"s\"", "null"}) {
        auto j = ParseJson(text);
        // Each of these is a complete JSON text, so parsing succeeds and the reads below are what
        // has to cope.
        ASSERT_TRUE(j) << text;
        EXPECT_EQ(JsonInt(*j, "a"), std::nullopt) << text;
        EXPECT_EQ(JsonArray(*j, "a"), nullptr) << text;
    }
}

TEST(JsonTest, NonFiniteValuesBuiltInCodeAreNotNumbers) {
    // Built in code because parsing already refuses a number that overflows.
    const Json inf = std::numeric_limits<double>::infinity();
    const Json nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(AsFloat(inf), std::nullopt);
    EXPECT_EQ(AsFloat(nan), std::nullopt);
    EXPECT_EQ(AsInt(inf), std::nullopt);
    EXPECT_EQ(AsInt(nan), std::nullopt);
    // JSON has no notation for infinity, so it is written as null and the output stays valid.
    EXPECT_EQ(DumpJson(Json::array({inf})), "[null]");
}
} // namespace
