#pragma once
// The listeners of a view model: subscribe returns an id to unsubscribe with; announce calls
// each listener once. A listener may unsubscribe (or add one) while it runs.
#include <functional>
#include <map>
#include <vector>

namespace zv {

class ListenerList {
public:
    int subscribe(std::function<void()> listener) {
        const int id = next_++;
        listeners_.emplace(id, std::move(listener));
        return id;
    }
    void unsubscribe(int id) { listeners_.erase(id); }
    void announce() {
        // Walk a copy of the ids: the map may change under a running listener.
        std::vector<int> ids;
        ids.reserve(listeners_.size());
        for (const auto& entry : listeners_) ids.push_back(entry.first);
        for (int id : ids)
            if (const auto it = listeners_.find(id); it != listeners_.end()) {
                const auto f = it->second;
                f();
            }
    }

private:
    std::map<int, std::function<void()>> listeners_;
    int next_ = 0;
};

} // namespace zv
