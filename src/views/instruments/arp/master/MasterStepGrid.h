#pragma once
// The always-visible step grid of the master arpeggiator editor: a window of sixteen of the
// thirty-two steps between two paging arrows, and under it the strip of the selected step with
// its on/off and tie buttons. The first click on a step selects it, the second switches it; the
// two flags it edits go straight to the engine's per-step setters as well.
#include <QWidget>

#include <functional>

#include "views/instruments/arp/master/ArpEngineCalls.h"
#include "views/instruments/arp/master/ArpPatternEditorState.h"

class QHBoxLayout;

namespace zv {

class MasterToggle;
class RaisedButton;

// The header, the arrows and the cells, painted.
class MasterStepRow : public QWidget {
    Q_OBJECT
public:
    MasterStepRow(ArpPatternEditorState& state, ArpEngineCalls& calls, QWidget* parent = nullptr);

    // Geometry of the painted parts, for clicks and checks.
    QRectF leftArrow() const;
    QRectF rightArrow() const;
    // The cell (plate and number) of the i-th shown step.
    QRectF cell(int64_t shown) const;
    static constexpr qreal kHeaderHeight = 12, kCellHeight = 80, kNumberHeight = 10;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void clickStep(int64_t index);
    void paintCell(QPainter& p, int64_t index, const QRectF& r);

    ArpPatternEditorState& state_;
    ArpEngineCalls& calls_;
};

// "STEP n", five read-only values and the ON/OFF and TIE buttons of the selected step.
class SelectedStepStrip : public QWidget {
    Q_OBJECT
public:
    SelectedStepStrip(ArpPatternEditorState& state, ArpEngineCalls& calls, QWidget* parent = nullptr);
    void refresh();
    RaisedButton* enableButton() const { return enable_; }
    RaisedButton* tieButton() const { return tie_; }
    // The values shown, in order: VEL, GATE, TRANS, PROB, RATCH.
    QStringList values() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ArpPatternEditorState& state_;
    ArpEngineCalls& calls_;
    RaisedButton* enable_;
    RaisedButton* tie_;
};

class MasterStepGrid : public QWidget {
    Q_OBJECT
public:
    MasterStepGrid(ArpPatternEditorState& state, ArpEngineCalls& calls, QWidget* parent = nullptr);
    void refresh();
    MasterStepRow* row() const { return row_; }
    SelectedStepStrip* strip() const { return strip_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MasterStepRow* row_;
    SelectedStepStrip* strip_;
};

} // namespace zv
