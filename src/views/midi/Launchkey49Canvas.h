#pragma once
// The drawn Launchkey 49 of the hardware-controller panel's mapping tab. It mirrors what comes
// from the hardware: knobs and faders at their latest level (sinking as it decays), keys and
// pads lit for held notes and recent pad controls, the modulation wheel at CC 1's level, and
// every knob and fader bound to a named parameter of the instrument captioned with that name.
// Design units are those of a 900 × 370 device; nothing in it takes clicks.
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

#include "state/EngineTypes.h"

class QPainter;

namespace zv {

class MIDIControllerPanelModel;

// Notes from `startNote` over `keyCount` semitones (never past 127) that are white keys.
std::vector<uint8_t> computeWhiteNotes(int startNote, int keyCount);
struct BlackKey {
    uint8_t note;
    int afterWhite; // index of the white key to its left
    bool operator==(const BlackKey&) const = default;
};
// The black key a semitone above each white note, where there is one.
std::vector<BlackKey> computeBlackNotes(const std::vector<uint8_t>& whites);

class Launchkey49Canvas : public QWidget {
public:
    static constexpr qreal designWidth = 900, designHeight = 370;

    Launchkey49Canvas(const MIDIControllerPanelModel& model, const InstrumentMode& mode, QWidget* parent = nullptr);

    // The drawing scale for an available size: the smaller fit, at most 1.5.
    static qreal scaleFor(QSizeF available);
    // Draws the device of 900·s × 370·s centred in `canvas`.
    void draw(QPainter& p, QRectF canvas, qreal s) const;

    // The primitives, in device coordinates (already scaled).
    void drawFader(QPainter& p, qreal cx, qreal y, qreal h, uint8_t cc, bool isMaster, qreal s) const;
    void drawKnob(QPainter& p, qreal cx, qreal cy, qreal r, uint8_t cc, qreal s) const;
    void drawPad(QPainter& p, qreal cx, qreal cy, qreal size, uint8_t note, int padIdx, qreal s) const;
    void drawKeyboardStrip(QPainter& p, qreal x, qreal y, qreal availW, qreal s) const;

    // The knob pointer's angle, degrees counter-clockwise from +x with y up: 210 at 0, -30 at 1.
    static double knobPointerAngle(float level) { return 210.0 - 240.0 * double(level); }
    // The parameter name a CC is captioned with, when it is bound and the name exists.
    std::optional<std::string> boundName(uint8_t cc) const;
    float level(int cc) const;

    QSize sizeHint() const override { return {900, 370}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const MIDIControllerPanelModel& model_;
    const InstrumentMode& mode_;
};

} // namespace zv
