#include "state/MIDIControllerPanelModel.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "state/EngineState.h"

namespace zv {

namespace {

// A MIDI data byte from an integer field; nothing when absent, of another type or out of range.
std::optional<int> dataByte(const QVariantMap& event, const char* key, int max = 127)
{
    const auto it = event.constFind(QString::fromLatin1(key));
    if (it == event.constEnd()) return std::nullopt;
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: break;
    default: return std::nullopt;
    }
    const qlonglong v = it->toLongLong();
    if (v < 0 || v > max) return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

MIDIControllerPanelModel::MIDIControllerPanelModel(EngineState& state, QObject* parent)
    : QObject(parent), state_(state)
{
}

MIDIControllerPanelModel::~MIDIControllerPanelModel() = default;

void MIDIControllerPanelModel::changed()
{
    if (onChange) onChange();
}

void MIDIControllerPanelModel::shown()
{
    detectController();
    loadMappings();
    if (!decayTimer_) {
        decayTimer_ = new QTimer(this);
        decayTimer_->setInterval(kTickMs);
        connect(decayTimer_, &QTimer::timeout, this, [this] { tick(); });
    }
    decayTimer_->start();
}

void MIDIControllerPanelModel::hidden()
{
    if (decayTimer_) decayTimer_->stop();
}

bool MIDIControllerPanelModel::ticking() const { return decayTimer_ && decayTimer_->isActive(); }

void MIDIControllerPanelModel::detectController()
{
    lastDeviceNames = state_.midiDeviceNames.get();
    profile = controllerprofile::detect(lastDeviceNames, scanDevices ? scanDevices() : std::vector<std::string>{});
    changed();
}

std::string MIDIControllerPanelModel::instrumentLabel() const
{
    return InstrumentMode::caseName(state_.instrumentMode.kind);
}

void MIDIControllerPanelModel::loadMappings()
{
    lastInstrumentLabel = instrumentLabel();
    ccMappings = EngineState::ccMap(state_.instrumentMode);
    changed();
}

void MIDIControllerPanelModel::tick()
{
    if (state_.midiDeviceNames.get() != lastDeviceNames) detectController();
    if (instrumentLabel() != lastInstrumentLabel) loadMappings();
    if (state_.midiEventEpoch.get() != lastEventCount) {
        lastEventCount = state_.midiEventEpoch.get();
        processMidiEvents(state_.midiEvents.get());
    }
    bool moved = false;
    for (auto it = ccActivity.begin(); it != ccActivity.end();) {
        const float d = it->second * 0.85f;
        if (d < 0.01f) {
            it = ccActivity.erase(it);
            moved = true;
            continue;
        }
        if (std::fabs(d - it->second) > 0.001f) {
            it->second = d;
            moved = true;
        }
        ++it;
    }
    const TimePoint now = clock();
    for (auto it = activeNotes.begin(); it != activeNotes.end();) {
        const auto seen = lastActivityTime.find(*it);
        if (seen != lastActivityTime.end() && now - seen->second > std::chrono::seconds(5)) {
            it = activeNotes.erase(it);
            moved = true;
        } else {
            ++it;
        }
    }
    if (moved) changed();
}

void MIDIControllerPanelModel::processMidiEvents(const std::vector<QVariantMap>& events)
{
    const TimePoint now = clock();
    for (const QVariantMap& e : events) {
        const QVariant type = e.value(QStringLiteral("type"));
        if (type.typeId() != QMetaType::QString) continue;
        const QString t = type.toString();
        if (t == QLatin1String("note_on")) {
            if (const auto note = dataByte(e, "note")) {
                activeNotes.insert(uint8_t(*note));
                lastActivityTime[uint8_t(*note)] = now;
            }
        } else if (t == QLatin1String("note_off")) {
            if (const auto note = dataByte(e, "note")) activeNotes.erase(uint8_t(*note));
        } else if (t == QLatin1String("cc")) {
            const auto cc = dataByte(e, "cc"), value = dataByte(e, "value");
            if (!cc || !value) continue;
            const float v = float(*value) / 127.0f;
            ccActivity[*cc] = v;
            lastActivityTime[uint8_t(*cc)] = now;
            syncCCToControllerState(uint8_t(*cc), v);
        } else if (t == QLatin1String("pitch_bend")) {
            if (const auto value = dataByte(e, "value", 16383)) ccActivity[kPitchBendKey] = float(*value) / 16383.0f;
        }
    }
    changed();
}

void MIDIControllerPanelModel::syncCCToControllerState(uint8_t cc, float value)
{
    using namespace controllerprofile;
    auto positionIn = [cc](const std::vector<uint8_t>& list) -> std::optional<std::size_t> {
        const auto it = std::find(list.begin(), list.end(), cc);
        if (it == list.end()) return std::nullopt;
        return static_cast<std::size_t>(it - list.begin());
    };
    const auto lk = ControllerProfile::launchkey49, akai = ControllerProfile::akaiMidiMix, xl = ControllerProfile::lcxl;
    state_.controllerState.modify([&](auto& p) {
        ControllerState& c = *p;
        if (auto i = positionIn(knobCCs(lk))) c.lkKnobs[*i] = value;
        if (auto i = positionIn(faderCCs(lk))) c.lkFaders[*i] = value;
        if (masterFaderCC(lk) == cc) c.lkMasterFader = value;
        const auto akaiRows = knobRowCCs(akai);
        for (std::size_t row = 0; row < akaiRows.size(); ++row)
            if (auto i = positionIn(akaiRows[row])) c.akaiKnobs[row][*i] = value;
        if (auto i = positionIn(faderCCs(akai))) c.akaiFaders[*i] = value;
        const auto xlRows = knobRowCCs(xl);
        for (std::size_t row = 0; row < xlRows.size(); ++row)
            if (auto i = positionIn(xlRows[row])) c.lcxlKnobs[row][*i] = value;
        if (auto i = positionIn(faderCCs(xl))) c.lcxlFaders[*i] = value;
    });
    if (auto it = ccMappings.find(cc); it != ccMappings.end()) state_.routeCC(int64_t(it->second), value);
}

} // namespace zv
