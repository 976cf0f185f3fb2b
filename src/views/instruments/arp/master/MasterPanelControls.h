#pragma once
// The small controls every tab of the master arpeggiator editor is built from: the on/off toggle,
// one choice of a selector row, the captioned group and the captioned slider with its readout.
// None holds a value: the caller shows the current value and acts on clicks and edits.
#include <QWidget>

#include <cstdint>

#include "views/controls/DragValue.h"
#include "views/theme/RaisedButton.h"

namespace zv {

// The editor's highlight colour, the same under both themes.
QColor masterGold();

// On/off button: bold label, bgInset text on a gold lit plate when on, secondary text when off.
class MasterToggle : public RaisedButton {
    Q_OBJECT
public:
    explicit MasterToggle(const QString& label, QWidget* parent = nullptr);
    void show(const QString& label, bool on);
};

// One choice of a row: gold bold text on a lit plate when selected, medium secondary text else.
class MasterSelector : public RaisedButton {
    Q_OBJECT
public:
    explicit MasterSelector(const QString& label, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isActive(); }
};

// A caption (9-point medium, disabled colour, tracking 0.5) over its content.
QWidget* masterControlRow(const QString& label, QWidget* content, QWidget* parent = nullptr);

// Caption (80 points, with a "CC n" badge when a controller is paired), a slider over its range
// tinted gold (accentWarm with a controller) and the caller's readout (48 points, right-aligned).
// A press sets the value under the pointer and a drag follows it; every value is reported.
class MasterSlider : public QWidget {
    Q_OBJECT
public:
    MasterSlider(const QString& label, double lower, double upper, QWidget* parent = nullptr);

    void show(double value, const QString& display, uint8_t cc);
    double value() const { return value_; }
    QString display() const { return display_; }
    uint8_t controller() const { return cc_; }
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    // The slider's track in widget coordinates.
    QRectF track() const;
    QColor tint() const;

    QSize sizeHint() const override { return {280, 18}; }

signals:
    void gestureBegan();
    void edited(double value);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    double valueAt(qreal x) const;

    QString label_;
    double lower_, upper_;
    double value_ = 0;
    QString display_;
    uint8_t cc_ = 0;
    bool dragging_ = false;
};

} // namespace zv
