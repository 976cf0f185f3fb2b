#include "views/instruments/panel/PanelFieldWatch.h"

namespace zv {

void PanelFieldWatch::start()
{
    if (running_) return;
    for (auto& o : observers_) o.prime();
    subscription_ = state_.subscribe([this] { check(); });
    running_ = true;
}

void PanelFieldWatch::stop()
{
    if (!running_) return;
    state_.unsubscribe(subscription_);
    subscription_ = -1;
    running_ = false;
}

void PanelFieldWatch::check()
{
    // An action that writes a field announces again; the outer pass picks that up.
    if (checking_) return;
    checking_ = true;
    bool again = true;
    while (again) {
        again = false;
        for (auto& o : observers_) {
            if (!o.changed()) continue;
            o.action();
            again = true;
        }
    }
    checking_ = false;
}

std::vector<PanelFieldWatch::Entry> PanelFieldWatch::entries() const
{
    std::vector<Entry> out;
    for (const auto& o : observers_) out.push_back(o.entry);
    return out;
}

} // namespace zv
