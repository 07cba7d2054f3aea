#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <typename Signature, std::size_t Capacity> class InlineFunction;

// A copyable callable held in a fixed buffer inside the object: making, copying and moving one
// never touches the heap. A callable that does not fit is refused when it is compiled, never
// stored elsewhere, so a closure that grows shows up at once. Empty by default; calling an empty
// one throws std::bad_function_call, as std::function does.
template <typename R, typename... Args, std::size_t Capacity> class InlineFunction<R(Args...), Capacity> {
  public:
    static constexpr std::size_t capacity = Capacity;

    InlineFunction() noexcept {} // NOLINT(modernize-use-equals-default): the buffer stays raw
    InlineFunction(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>>
    requires(!std::is_same_v<D, InlineFunction> && !std::is_same_v<D, std::nullptr_t> &&
             std::is_invocable_r_v<R, D&, Args...>)
        InlineFunction(F&& f) { // NOLINT(google-explicit-constructor): stands in for a callback type
        static_assert(sizeof(D) <= Capacity, "the callable does not fit: capture less or raise the capacity");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is over-aligned");
        static_assert(std::is_copy_constructible_v<D>, "the callable must be copyable");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsFunction<D>::value) {
            if (!f) return;
        }
        ::new (static_cast<void*>(buffer)) D(std::forward<F>(f));
        ops = &OpsOf<D>;
    }

    InlineFunction(const InlineFunction& other) : ops(other.ops) {
        if (ops) ops->copy(buffer, other.buffer);
    }
    InlineFunction(InlineFunction&& other) noexcept : ops(other.ops) {
        if (ops) ops->move(buffer, other.buffer);
        other.ops = nullptr;
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops) other.ops->move(buffer, other.buffer);
            ops = std::exchange(other.ops, nullptr);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    R operator()(Args... args) const {
        if (!ops) throw std::bad_function_call();
        return ops->call(buffer, std::forward<Args>(args)...);
    }
    explicit operator bool() const noexcept { return ops != nullptr; }

  private:
    template <typename T> struct IsFunction : std::false_type {};
    template <typename S> struct IsFunction<std::function<S>> : std::true_type {};
    template <typename S, std::size_t N> struct IsFunction<InlineFunction<S, N>> : std::true_type {};

    struct Ops {
        R (*call)(void* self, Args&&... args);
        void (*copy)(void* to, const void* from);
        // Moves into raw storage and destroys the source. A closure with const captures copies
        // them here; only running out of memory could throw, which ends the program.
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void* self) noexcept;
    };
    template <typename D>
    static constexpr Ops OpsOf{
        [](void* self, Args&&... args) -> R {
            return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
        },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); },
    };

    void Reset() noexcept {
        if (auto* o = std::exchange(ops, nullptr)) o->destroy(buffer);
    }

    // Mutable: a call through a const handle may change the callable's own captures, as
    // std::function allows.
    alignas(std::max_align_t) mutable std::byte buffer[Capacity];
    const Ops* ops = nullptr;
};
