/*
 * Pins down how an Event and the Connection returned by Subscribe share a subscription. The event
 * calls its handlers in order, and the connection ends the subscription when reset or destroyed.
 * The tests change the list of handlers during a raise, let either side outlive the other, and
 * copy and move objects that hold an event.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
TEST(EventTest, HandlersRunInSubscriptionOrderWithTheArguments) {
    Event<int, const char*> e;
    std::vector<std::string> calls;
    auto c1 = e.Subscribe([&](int v, const char* s) { calls.push_back("a" + std::to_string(v) + s); });
    auto c2 = e.Subscribe([&](int v, const char* s) { calls.push_back("b" + std::to_string(v) + s); });
    e.Raise(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(EventTest, UnsubscribingAndSubscribingWhileRaising) {
    Event<> e;
    std::vector<int> calls;
    // Declared ahead of the handlers because the first one captures them by reference and changes
    // them while the event is being raised.
    Connection second, late;
    std::optional<Connection> self;
    self = e.Subscribe([&] {
        calls.push_back(1);
        // The lines after this still use the lambda's captures, so the event must keep a running
        // handler alive until it returns.
        self->Reset(); // a handler removing itself
        second.Reset();
        late = e.Subscribe([&] { calls.push_back(9); });
    });
    second = e.Subscribe([&] { calls.push_back(2); });
    auto third = e.Subscribe([&] { calls.push_back(3); });

    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3})) << "a handler removed during the raise is not called";
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{3, 9})) << "one subscribed during the raise waits for the next";
}

TEST(EventTest, ConnectionLifetime) {
    int calls = 0;
    auto e = std::make_unique<Event<>>();
    {
        auto scoped = e->Subscribe([&] { ++calls; });
        e->Raise();
    }
    e->Raise();
    EXPECT_EQ(calls, 1) << "a destroyed connection unsubscribes";

    Connection moved;
    {
        auto c = e->Subscribe([&] { ++calls; });
        // The emptied connection dies at the end of this block and must not take the subscription
        // with it.
        moved = std::move(c);
    }
    e->Raise();
    EXPECT_EQ(calls, 2) << "a moved connection keeps the subscription";
    // Without Release the temporary connection would unsubscribe at the end of this statement.
    // Released, the handler stays for the event's lifetime, and it alone makes the third call
    // below.
    e->Subscribe([&] { ++calls; }).Release();
    moved.Reset();
    e->Raise();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(e->Size(), 1u);

    auto outlives = e->Subscribe([&] { ++calls; });
    e.reset();
    outlives.Reset(); // the event is gone: nothing to do, nothing to crash
}

TEST(EventTest, CopiesStartWithoutSubscribersAndMovesKeepThem) {
    struct Record {
        int value = 0;
        Event<int> ChangeEvent;
    };
    Record original;
    int calls = 0;
    auto c = original.ChangeEvent.Subscribe([&](int) { ++calls; });

    Record copy = original;
    copy.ChangeEvent.Raise(1);
    EXPECT_EQ(calls, 0) << "raising on a copy must not reach the original's subscribers";
    // The handlers add different amounts, 1 on the original and 10 on the copy, so the total tells
    // which of them ran.
    auto onCopy = copy.ChangeEvent.Subscribe([&](int) { calls += 10; });
    original.ChangeEvent.Raise(1);
    EXPECT_EQ(calls, 1) << "subscribing to a copy must not subscribe to the original";

    copy = original;
    copy.ChangeEvent.Raise(1);
    // 1 + 10 = 11: only the copy's own handler ran. Had the assignment brought the original's
    // along, it would be 12.
    EXPECT_EQ(calls, 11) << "assignment keeps the target's own subscribers";

    Record moved = std::move(original);
    moved.ChangeEvent.Raise(1);
    EXPECT_EQ(calls, 12);
    c.Reset();
    moved.ChangeEvent.Raise(1);
    EXPECT_EQ(calls, 12) << "the connection still reaches the moved event";
    original.ChangeEvent.Raise(1); // a moved-from event stays usable
    EXPECT_TRUE(original.ChangeEvent.Empty());
}
} // namespace
