#pragma once
// What MIDI learn adds to one learnable control (a widget marked with MidiLearnable): the
// controller accent it hands the control, the armed look (green frame and "LEARN" badge) while
// the engine waits for a controller for its parameter, a short frame in the zone colour each
// time a controller drives the parameter, and the mapping popover a double click opens. It is a
// transparent layer over the control, created for it by MidiLearnLayer.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "state/EngineTypes.h"

namespace zv {

class EngineState;
class MidiMappingPopover;
class Popover;

class MidiLearnableModifier : public QWidget {
    Q_OBJECT
public:
    // How long a flash frame stays.
    static constexpr int kFlashMs = 250;

    MidiLearnableModifier(EngineState& state, QWidget* control, uint32_t paramId);

    // The modifier of a control, or none.
    static MidiLearnableModifier* of(const QWidget* control);

    QWidget* control() const { return parentWidget(); }
    uint32_t paramId() const { return paramId_; }
    void setParamId(uint32_t id);
    bool isArmed() const;
    bool isFlashing() const { return flashing_; }
    // The colour of the controller zone holding the CC the active instrument's map puts the
    // parameter on, or none.
    std::optional<QColor> zoneColor() const;
    // The controller bound to the parameter now, or none.
    std::optional<int> mappedCC() const;

    // The popover (opened by a double click on the control).
    void openPopover();
    MidiMappingPopover* popoverContent() const;
    bool popoverOpen() const;

    // The popover's actions.
    void learn();
    void clear();
    void cancel();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stateChanged();
    void applyAccent();

    EngineState& state_;
    uint32_t paramId_;
    bool flashing_ = false;
    bool armedSeen_ = false;
    uint64_t flashEpoch_ = 0;
    InstrumentMode::Case mode_;
    std::optional<QColor> accent_;
    bool accentSet_ = false;
    QPointer<Popover> popover_;
};

} // namespace zv
