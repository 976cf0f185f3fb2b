#pragma once
// Change observers on fields of an InstrumentPanelState: each watches one field and, when an
// announced change finds it different from the value it saw last, runs its action once with the
// new value. They act only between start() (the values present then are the starting point;
// nothing runs for them) and stop(). An action that writes another watched field is picked up
// in the same pass, so no action runs twice for one change.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv {

class PanelFieldWatch {
public:
    explicit PanelFieldWatch(InstrumentPanelState& state) : state_(state) {}
    ~PanelFieldWatch() { stop(); }
    PanelFieldWatch(const PanelFieldWatch&) = delete;
    PanelFieldWatch& operator=(const PanelFieldWatch&) = delete;

    struct Entry {
        std::string group;
        std::string field;
    };

    template <class T>
    void watch(const char* group, const char* field, T InstrumentPanelState::*member, std::function<void(T)> action)
    {
        auto seen = std::make_shared<T>(state_.*member);
        InstrumentPanelState& s = state_;
        observers_.push_back(Observer{
            Entry{group, field},
            [&s, member, action] { action(s.*member); },
            [seen, &s, member] { *seen = s.*member; },
            [seen, &s, member] {
                if (same(*seen, s.*member)) return false;
                *seen = s.*member;
                return true;
            },
        });
    }

    void start();
    void stop();
    bool running() const { return running_; }
    // Every observer in the order it runs.
    std::vector<Entry> entries() const;

private:
    struct Observer {
        Entry entry;
        std::function<void()> action;
        std::function<void()> prime;
        std::function<bool()> changed;
    };
    // Equality that lets a field holding "not a number" settle instead of counting as changed
    // forever.
    template <class T>
    static bool same(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>) return a == b || (std::isnan(a) && std::isnan(b));
        else return a == b;
    }
    void check();

    InstrumentPanelState& state_;
    std::vector<Observer> observers_;
    int subscription_ = -1;
    bool running_ = false;
    bool checking_ = false;
};

} // namespace zv
