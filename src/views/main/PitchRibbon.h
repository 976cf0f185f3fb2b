#pragma once
// A thin strip under a full-width panel that plays the active instrument with the mouse: four
// octaves from C2 at the left edge to C6 at the right, a faint key grid with octave labels,
// and a glowing marker on the sounding note. Pressing sounds the note under the pointer,
// dragging glides from semitone to semitone (the old note ends before the new one starts) and
// releasing ends it; one note at a time. It fills whatever size it is given.
#include <QWidget>

#include <cstdint>
#include <optional>

namespace zv {

class EngineState;

class PitchRibbon : public QWidget {
    Q_OBJECT
public:
    static constexpr int lowNote = 36, highNote = 84, span = highNote - lowNote;

    explicit PitchRibbon(EngineState& engine, QWidget* parent = nullptr);
    // A note still sounding when the ribbon goes (its panel closed mid-drag) is ended.
    ~PitchRibbon() override;

    // The note at x across a ribbon `width` wide, clamped to C2…C6.
    static uint8_t midiFromX(qreal x, qreal width);
    static bool isBlackKey(int note);

    std::optional<uint8_t> activeNote() const { return activeNote_; }
    QSize sizeHint() const override { return QSize(480, 24); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void dragTo(qreal x);
    void end();
    QRectF markerRect(uint8_t note) const;

    EngineState& engine_;
    std::optional<uint8_t> activeNote_;
};

} // namespace zv
