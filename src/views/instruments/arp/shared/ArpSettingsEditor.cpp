#include "views/instruments/arp/shared/ArpSettingsEditor.h"

#include <algorithm>

namespace zv {

ArpSettingsEditor::ArpSettingsEditor(ForthInstrument instrument, ArpEngine& engine, ArpSyncState& sync,
                                     std::vector<Field> fields)
    : instrument_(instrument), e_(engine), sync_(sync), fields_(std::move(fields))
{
}

void ArpSettingsEditor::appear()
{
    if (!sync_.pushed || !e_.instrumentCurrent(instrument_)) {
        syncAll();
        sync_.pushed = true;
        return;
    }
    e_.forthEnsureInstrument(instrument_);
    factoryRuns();
}

void ArpSettingsEditor::syncAll()
{
    sync_.pending.clear();
    e_.forthEnsureInstrument(instrument_);
    for (const Field& f : fields_) send(f);
}

void ArpSettingsEditor::factoryRuns()
{
    if (sync_.pending.empty() || !e_.factoryActive()) return;
    const auto waiting = std::move(sync_.pending);
    sync_.pending.clear();
    for (const std::string& key : waiting)
        if (const Field* f = field(key)) send(*f);
}

const ArpSettingsEditor::Field* ArpSettingsEditor::field(const std::string& key) const
{
    for (const Field& f : fields_)
        if (f.key == key) return &f;
    return nullptr;
}

double ArpSettingsEditor::value(const std::string& key) const
{
    const Field* f = field(key);
    return f ? *f->value : 0;
}

void ArpSettingsEditor::set(const std::string& key, double v, bool force)
{
    const Field* f = field(key);
    if (!f || (*f->value == v && !force)) return;
    *f->value = v;
    send(*f);
}

void ArpSettingsEditor::send(const Field& f)
{
    if (!f.push) return;
    if (f.needsFactory) {
        // Without a running factory the engine drops it: keep it waiting.
        auto& p = sync_.pending;
        p.erase(std::remove(p.begin(), p.end(), f.key), p.end());
        if (!e_.factoryActive()) p.push_back(f.key);
    }
    f.push(e_, *f.value);
}

} // namespace zv
