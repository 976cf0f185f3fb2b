#pragma once
// A field whose every assignment is announced to its owner before it takes effect, also when
// the new value equals the old. Reading is free; the only ways to change the value are
// assignment, set() and modify(), so a mutation cannot skip the announcement.
#include <concepts>
#include <utility>

namespace zv {

class ChangeAnnouncer {
public:
    virtual void announceChange() = 0;

protected:
    ~ChangeAnnouncer() = default;
};

template <class T>
concept PointerLike = std::is_pointer_v<T> || requires(const T& t) { t.operator->(); };

template <class T>
class Published {
public:
    // The initial value is not announced.
    explicit Published(ChangeAnnouncer* owner, T initial = T{})
        : owner_(owner), value_(std::move(initial))
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    // Pointer-like values (engine objects, timers) forward to their pointee.
    decltype(auto) operator->() const
    {
        if constexpr (PointerLike<T>) return (value_);
        else return &value_;
    }

    void set(T v)
    {
        owner_->announceChange();
        value_ = std::move(v);
    }
    Published& operator=(T v)
    {
        set(std::move(v));
        return *this;
    }
    // In-place change (one announcement): state.tracks.modify([](auto& t) { t.push_back(x); });
    template <class F>
    decltype(auto) modify(F&& change)
    {
        owner_->announceChange();
        return std::forward<F>(change)(value_);
    }

    friend bool operator==(const Published& a, const T& b) { return a.value_ == b; }

private:
    ChangeAnnouncer* owner_;
    T value_;
};

} // namespace zv
