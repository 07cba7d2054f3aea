/*
 * Pins down the arithmetic, notification, copying, random choice and stored text of a list of id
 * and count entries. Entries turns a collection into plain pairs so that order and counts are
 * compared together, and Recorder collects what a single entry announces. The rule that recurs is
 * that changing an existing entry clamps at 0 and is silent when nothing changes, while a new
 * entry keeps its given count, even a negative one. The random tests seed the generator first so
 * that their tallies repeat.
 */
#include "board/ObjectSetCollection.h"

#include "platform/Random.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs Entries(const ObjectSetCollection& c) {
    Pairs out;
    for (const auto& e : c.ObjectsList())
        out.emplace_back(e->ID(), e->Count());
    return out;
}

// Records every count an entry announces.
struct Recorder {
    // The callback holds this Recorder's address, so a Recorder has to stay where it was built for
    // as long as the subscription lasts.
    explicit Recorder(ObjectsSetData& e)
        : connection(e.ChangeEvent.Subscribe([this](int n) { seen.push_back(n); })) {}
    // Declared before the connection, so the vector exists before the subscription is made and is
    // destroyed after the connection.
    std::vector<int> seen;
    Connection connection;
};

TEST(ObjectsSetData, SetCountClampsAndNotifiesOnlyOnChange) {
    ObjectsSetData d(1000, -4); // stored unchanged at construction
    EXPECT_EQ(d.Count(), -4);
    Recorder r(d);
    d.SetCount(-1); // clamps to 0, which differs from -4
    d.SetCount(0);
    d.IncCount();
    d.DecCount();
    d.DecCount();
    d.SetCount(5);
    d.SetCount(5);
    // From -4 the calls give 0, 0, 1, 0, 0, 5, 5; dropping the repeats leaves these four
    // announcements.
    EXPECT_EQ(r.seen, (std::vector<int>{0, 1, 0, 5}));
    d.SetCount(INT_MAX);
    d.IncCount(); // no overflow
    EXPECT_EQ(d.Count(), INT_MAX);
    EXPECT_EQ(d.ToString(), "ObjectsSet> ID:1000, count:2147483647");
}

TEST(ObjectSetCollection, AddByIdSumsClampsAndAppendsUnchanged) {
    ObjectSetCollection c;
    c.AddById(5, 3);
    // 3 - 10 = -7 is held at 0. The entry stays in the list, yet ContainObjectID is false because
    // its count is 0.
    c.AddById(5, -10);
    EXPECT_EQ(Entries(c), (Pairs{{5, 0}}));
    EXPECT_FALSE(c.ContainObjectID(5));
    EXPECT_EQ(c.CountByID(5), 0);

    c.AddById(7, 0);
    c.AddById(8, -2);
    // Removing an id that is not in the list adds no entry, unlike AddById and SetCountById.
    c.RemoveById(9, 1);
    EXPECT_EQ(Entries(c), (Pairs{{5, 0}, {7, 0}, {8, -2}}));

    Recorder r(*c.GetById(7));
    c.AddById(7, 4);
    c.AddById(7, 0);
    EXPECT_EQ(r.seen, (std::vector<int>{4}));
    EXPECT_TRUE(c.ContainObjectID(7));
}

TEST(ObjectSetCollection, ConstructionFromPairsSumsRepeats) {
    // Repeats go through the same sum and clamp: id 3 gets 2 + 5 = 7, and id 4 gets 1 - 9 = -8,
    // held at 0. Order follows the first appearance of each id.
    ObjectSetCollection c({{3, 2}, {4, 1}, {3, 5}, {4, -9}});
    EXPECT_EQ(Entries(c), (Pairs{{3, 7}, {4, 0}}));
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(c.GetIds(), (std::vector<int>{3, 4}));
}

TEST(ObjectSetCollection, AddNewSetCopiesAndDropsTheGivenListeners) {
    ObjectsSetData given(11, 2);
    int heard = 0;
    auto keep = given.ChangeEvent.Subscribe([&](int) { ++heard; });
    ObjectSetCollection c;
    c.AddNewSet(nullptr);
    c.AddNewSet(given);
    // The collection holds its own object, so the additions below neither reach the listener on
    // the given set nor alter its count of 2.
    ASSERT_NE(c.GetById(11), &given);
    c.AddById(11, 3);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(given.Count(), 2);
    c.AddNewSet(given);
    // 2 from the first copy, 3 by id and 2 from the second copy make 7.
    EXPECT_EQ(Entries(c), (Pairs{{11, 7}}));

    ObjectSetCollection other({{12, 1}, {11, -20}});
    c.AddCollection(other);
    c.AddCollection(nullptr);
    // 7 - 20 is held at 0 for id 11, and id 12 is new and goes to the end, although it came first
    // in the other collection.
    EXPECT_EQ(Entries(c), (Pairs{{11, 0}, {12, 1}}));
    // Adding a collection to itself doubles each count once, here 1 to 2 for id 12; the additions
    // must not feed back into the list being read.
    c.AddCollection(c); // sees itself as it was
    EXPECT_EQ(Entries(c), (Pairs{{11, 0}, {12, 2}}));
}

TEST(ObjectSetCollection, RemoveSetAndClean) {
    ObjectSetCollection c({{1, 5}, {2, 3}});
    Recorder r(*c.GetById(2));
    c.RemoveById(1, 2);
    c.RemoveById(2, 10);      // stops at 0, entry stays
    // 0 - INT_MIN is 2147483648, one more than an int holds, so the result stops at INT_MAX.
    c.RemoveById(2, INT_MIN); // no overflow: a huge negative removal adds
    EXPECT_EQ(Entries(c), (Pairs{{1, 3}, {2, INT_MAX}}));
    c.SetCountById(2, INT_MAX); // unchanged, so silent
    c.SetCountById(2, -3);
    c.SetCountById(6, -3); // appended unchanged
    EXPECT_EQ(r.seen, (std::vector<int>{0, INT_MAX, 0}));
    EXPECT_EQ(Entries(c), (Pairs{{1, 3}, {2, 0}, {6, -3}}));
    c.CleanById(2);
    c.CleanById(42);
    EXPECT_EQ(Entries(c), (Pairs{{1, 3}, {6, -3}}));
    // CleanById takes the whole entry out, where RemoveById leaves it at 0; cleaning the unknown
    // id 42 does nothing.
    EXPECT_EQ(c.GetById(2), nullptr);
    EXPECT_EQ(c.ToString(), "ObjectsSet> ID:1, count:3ObjectsSet> ID:6, count:-3");
}

TEST(ObjectSetCollection, CopiesAreIndependent) {
    ObjectSetCollection a({{1, 5}});
    int heard = 0;
    auto keep = a.GetById(1)->ChangeEvent.Subscribe([&](int) { ++heard; });
    ObjectSetCollection b = a;
    b.AddById(1, 1);
    b.AddById(2, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(Entries(a), (Pairs{{1, 5}}));
    // Assignment replaces the old content rather than adding to it: id 1 ends at 6, not 11.
    a = b;
    EXPECT_EQ(Entries(a), (Pairs{{1, 6}, {2, 1}}));
}

TEST(ObjectSetCollection, RandomIdWithCountSortsAndDrawsAmongQualifying) {
    Random::Seed(7);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Built anew in each round because the draw itself reorders the list, by falling count.
        ObjectSetCollection c({{10, 2}, {20, 6}, {30, 4}});
        // The threshold is inclusive: 30 with exactly 4 qualifies, 10 with 2 does not.
        const int id = c.GetRandomIdWithCount(4);
        EXPECT_EQ(Entries(c), (Pairs{{20, 6}, {30, 4}, {10, 2}}));
        ++seen[id];
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.count(10), 0u);
    // Fair between the two qualifying ids: 4 standard deviations of 1000 ± 22.
    EXPECT_NEAR(seen[20], 1000, 90);

    ObjectSetCollection c({{10, 2}, {20, 6}, {30, 4}});
    EXPECT_EQ(c.GetRandomIdWithCount(7), -1);
    // The list is sorted even when no entry qualifies and the answer is -1.
    EXPECT_EQ(Entries(c), (Pairs{{20, 6}, {30, 4}, {10, 2}}));
    EXPECT_EQ(ObjectSetCollection{}.GetRandomIdWithCount(0), -1);
    EXPECT_NE(c.GetRandomIdWithCount(INT_MIN), -1);
}

TEST(ObjectSetCollection, RandomIdCoversEveryEntry) {
    Random::Seed(3);
    ObjectSetCollection c({{1, 1}, {2, 0}, {3, 9}});
    std::map<int, int> seen;
    for (int i = 0; i < 600; ++i)
        ++seen[c.GetRandomId()];
    EXPECT_EQ(seen.size(), 3u);
    // Three entries share 600 draws, about 200 each with a standard deviation near 11.5, so 140
    // leaves wide room. Id 2 is drawn as often as the others despite its count of 0.
    for (const auto& [id, n] : seen)
        EXPECT_GT(n, 140) << id;
    EXPECT_EQ(ObjectSetCollection{}.GetRandomId(), -1);
}

TEST(ObjectSetCollection, StoredFormReadsBackAsWritten) {
    ObjectSetCollection c({{1000, 3}, {999, 0}});
    c.AddById(7, -2);
    EXPECT_EQ(c.ToJsonText(), R"({"list":[{"id":1000,"count":3},{"id":999,"count":0},{"id":7,"count":-2}]})");
    const auto back = ObjectSetCollection::FromJsonText(c.ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(Entries(*back), Entries(c));

    // A stored record keeps duplicates; adding then goes to the first of them.
    auto dup = ObjectSetCollection::FromJsonText(R"({"list":[{"id":5,"count":1},{"id":5,"count":2}]})");
    ASSERT_TRUE(dup);
    EXPECT_EQ(Entries(*dup), (Pairs{{5, 1}, {5, 2}}));
    dup->AddById(5, 10);
    EXPECT_EQ(Entries(*dup), (Pairs{{5, 11}, {5, 2}}));
    EXPECT_EQ(dup->CountByID(5), 11);
    // Duplicates survive a second round trip too; reading does not merge them as construction from
    // pairs does.
    EXPECT_EQ(ObjectSetCollection::FromJsonText(dup->ToJsonText()).value().Count(), 2u);

    auto empty = ObjectSetCollection::FromJsonText(R"({"list":[]})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Count(), 0u);
    EXPECT_EQ(ObjectSetCollection{}.ToJsonText(), R"({"list":[]})");
}

TEST(ObjectSetCollection, BadStoredTextIsNone) {
    // One bad part rejects the whole text: broken or cut-off JSON, a root or list of the wrong
    // type, a missing field, a string id, a fractional count, or a number too large for an int
    // (1e10) or even for a double (1e400).
    const char* bad[] = {
        "",
        "{",
        "not json",
        "[]",
        "42",
        R"({"list":{}})",
        R"({"list":[1,2]})",
        R"({"list":[{"id":"5","count":1}]})",
        R"({"list":[{"id":5}]})",
        R"({"list":[{"id":5,"count":1.5}]})",
        R"({"list":[{"id":5,"count":1e10}]})",
        R"({"list":[{"id":5,"count":1e400}]})",
        R"({"list":[{"id":5,"count":1}],)",
    };
    for (const char* text : bad)
        EXPECT_FALSE(ObjectSetCollection::FromJsonText(text)) << text;
}

} // namespace
