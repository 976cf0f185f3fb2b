#pragma once
// The piano roll's three drawn surfaces: the keyboard column (names the rows, sounds the key
// under the pointer while pressed), the note grid (rows, beat and bar lines, snap lines, notes,
// marquee and playhead; carries the editing gestures, scrolling and zoom) and the velocity lane.
#include <QWidget>

#include "views/StateView.h"

namespace zv {

class PianoRollEditor;

class PianoKeyboardCanvas : public QWidget {
    Q_OBJECT
public:
    PianoKeyboardCanvas(PianoRollEditor& editor, QWidget* parent = nullptr);
    // Whether the row's key carries its name at the current row height.
    bool isLabelled(int pitch) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    PianoRollEditor& editor_;
};

struct NoteGridSnapshot {
    uint64_t positionSamples = 0;
    double bpm = 120;
    bool operator==(const NoteGridSnapshot&) const = default;
};

class NoteGridCanvas : public StateView<NoteGridSnapshot> {
    Q_OBJECT
public:
    NoteGridCanvas(EngineState& state, PianoRollEditor& editor, QWidget* parent = nullptr);
    // The playhead's beat on the roll: the transport's beat less the clip's start, so it meets
    // the notes where clip playback sounds them.
    double playheadBeat() const;

protected:
    NoteGridSnapshot read(const EngineState& s) const override;
    void apply(const NoteGridSnapshot&, const NoteGridSnapshot&) override { update(); }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool event(QEvent*) override;

private:
    PianoRollEditor& editor_;
    QPointF pressAt_;
    bool pressed_ = false;
};

class VelocityLane : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 60;
    VelocityLane(PianoRollEditor& editor, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    PianoRollEditor& editor_;
    bool pressed_ = false;
};

} // namespace zv
