#pragma once
// Marks a control as a MIDI-learn target under a fixed parameter id: a controller learned on
// it is routed by that id (EngineState::routeCC). Several controls may carry one id. The
// learning itself (arming, the mapping popover) finds its targets by this mark.
#include <QWidget>

#include <cstdint>
#include <optional>

namespace zv {

class MidiLearnable {
public:
    MidiLearnable() = delete;

    static void mark(QWidget* control, uint32_t paramId) {
        control->setProperty(propertyName, QVariant::fromValue(paramId));
    }
    static std::optional<uint32_t> paramId(const QWidget* control) {
        const QVariant v = control->property(propertyName);
        if (!v.isValid()) return std::nullopt;
        return v.value<uint32_t>();
    }

    static constexpr const char* propertyName = "zvMidiLearnParamId";
};

} // namespace zv
