#pragma once
// The tempo field: "BPM" and the tempo with one decimal in an LCD box. A double click on the
// box opens a text field with the old value (Return sets it, Escape leaves it); a vertical drag
// over the whole field changes the tempo, upwards faster the further from where it began. The
// field never owns the tempo: it emits edited() with the new value, limited as the engine limits
// it, and shows what it is given back.
#include <QWidget>

#include "views/controls/DragValue.h"

class QLineEdit;

namespace zv {

class BPMDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal valueBoxWidth = 68;

    explicit BPMDisplay(QWidget* parent = nullptr);

    void setBpm(double bpm);
    double bpm() const { return bpm_; }
    bool isEditing() const { return editing_; }
    QString editText() const;
    QLineEdit* textField() const { return field_; }
    // The value box within the field.
    QRectF valueBox() const;

    void beginEdit();
    void commitEdit();
    void cancelEdit();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void gestureBegan();
    void edited(double bpm);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void styleField();
    qreal labelWidth() const;

    double bpm_ = 120;
    bool editing_ = false;
    QLineEdit* field_;
    DragValue drag_;
    bool pressed_ = false;
    bool dragging_ = false;
};

} // namespace zv
