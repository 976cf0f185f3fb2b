#pragma once
// A text button of a segment group (FFT size, hop size, scale): accent text on a faint accent
// rounded rectangle when it is the group's selection, plain otherwise. The panel keeps the
// selection and sets `checked`; a click emits clicked().
#include <QAbstractButton>
#include <QMarginsF>

namespace zv {

class SegmentButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        qreal fontSize = 8;
        bool boldAlways = true;     // else bold only while selected
        qreal selectedFill = 0.12;  // accent opacity behind a selected button
        qreal cornerRadius = 2;
        QMarginsF padding{6, 2, 6, 2};
        bool dimWhenIdle = false;   // idle text in the disabled colour, else the secondary one
    };
    SegmentButton(const QString& text, const Look& look, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font() const;
    Look look_;
};

} // namespace zv
