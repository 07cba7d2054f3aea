#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using Action = std::function<void()>;

// Calls a callback that may be empty.
template <typename F, typename... A> void CallIfSet(const F& f, const A&... args) {
    if (f) f(args...);
}

// A subscription; unsubscribes when it is destroyed or reset. Keep it as a member of the
// subscriber so that a destroyed subscriber can never be called.
class Connection {
  public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect(std::move(other.disconnect)) {
        other.disconnect = {};
    }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Reset();
            disconnect = std::move(other.disconnect);
            other.disconnect = {};
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Reset(); }

    void Reset() {
        if (disconnect) {
            auto d = std::move(disconnect);
            disconnect = {};
            d();
        }
    }
    // Keeps the subscription for the life of the event.
    void Release() { disconnect = {}; }

  private:
    std::function<void()> disconnect;
};

// A typed notification. Raising calls every handler subscribed at that moment, in the order
// of subscription; handlers may subscribe or unsubscribe while it is raised.
template <typename... Args> class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // Subscribers belong to the object that holds the event: a copy starts with none, and
    // assigning a record keeps the target's own subscribers. A move takes them along.
    Event() = default;
    Event(const Event&) {}
    Event(Event&& other) noexcept : slots(std::exchange(other.slots, NewList())) {}
    Event& operator=(const Event&) { return *this; }
    Event& operator=(Event&&) noexcept { return *this; }
    ~Event() = default;

    [[nodiscard]] Connection Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        slots->push_back(slot);
        std::weak_ptr<SlotList> list = slots;
        std::weak_ptr<Slot> weakSlot = slot;
        return Connection([list, weakSlot] {
            auto l = list.lock();
            auto s = weakSlot.lock();
            if (!l || !s) return;
            s->alive = false;
            std::erase(*l, s);
        });
    }
    // A subscription that lasts as long as the event (for handlers owned with the event).
    void AddListener(Handler handler) { Subscribe(std::move(handler)).Release(); }

    void Raise(Args... args) const {
        auto snapshot = *slots;
        for (auto& s : snapshot)
            if (s->alive) s->handler(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    void Clear() {
        for (auto& s : *slots)
            s->alive = false;
        slots->clear();
    }
    [[nodiscard]] bool Empty() const { return slots->empty(); }
    [[nodiscard]] size_t Size() const { return slots->size(); }

  private:
    struct Slot {
        Handler handler;
        bool alive = true;
    };
    using SlotList = std::vector<std::shared_ptr<Slot>>;
    static std::shared_ptr<SlotList> NewList() { return std::make_shared<SlotList>(); }

    std::shared_ptr<SlotList> slots = NewList();
};
