#pragma once
// A text chip of a choice row: a rounded rectangle whose fill, outline and text follow whether
// it is the row's selection. The owner keeps the selection and sets `checked`; a click emits
// clicked(). Editors with their own palettes give the colours in its Look.
#include <QAbstractButton>
#include <QColor>
#include <QMarginsF>

namespace zv {

class ChipButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        qreal fontSize = 8;
        bool boldWhenSelected = true; // else always bold
        QMarginsF padding{6, 4, 6, 4};
        qreal radius = 2;
        QColor text, selectedText;
        QColor fill, selectedFill;
        QColor outline, selectedOutline; // no outline when invalid
        qreal outlineWidth = 0.5;
        qreal letterSpacing = 0;
        bool expand = false; // takes an equal share of its row
        qreal fixedWidth = 0, fixedHeight = 0;

        // The arpeggiator editors' chip: text in the accent (dim when not chosen), a faint
        // accent wash and outline when chosen.
        static Look tinted(const QColor& accent, const QColor& dim);
    };
    ChipButton(const QString& text, const Look& look, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QColor currentTextColor() const { return isChecked() ? look_.selectedText : look_.text; }
    QColor currentFill() const { return isChecked() ? look_.selectedFill : look_.fill; }

protected:
    void paintEvent(QPaintEvent*) override;
    // A click never checks the chip by itself: the owner decides the selection.
    void nextCheckState() override {}

private:
    QFont chipFont() const;
    Look look_;
};

} // namespace zv
