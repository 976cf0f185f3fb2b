#pragma once
// A plain text button of the MIDI panels: its label in a given font on a rounded fill (or no
// fill), both colours resolved at paint time so a theme switch repaints it.
#include <QAbstractButton>

#include <functional>

namespace zv {

class MidiPillButton : public QAbstractButton {
    Q_OBJECT
public:
    using ColorFn = std::function<QColor()>;

    MidiPillButton(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // Text and fill colours (an invalid or fully clear fill draws none), the rounded corner
    // radius, the padding around the text and an optional outline.
    void setColors(ColorFn text, ColorFn fill);
    void setOutline(ColorFn outline) { outline_ = std::move(outline); update(); }
    void setShape(qreal radius, qreal padX, qreal padY);
    // A symbol drawn before the text (by name, see SymbolImage), in the text colour.
    void setSymbol(const QString& name, qreal size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font_;
    ColorFn text_;
    ColorFn fill_;
    ColorFn outline_;
    QString symbol_;
    qreal symbolSize_ = 0;
    qreal radius_ = 4, padX_ = 8, padY_ = 4;
};

} // namespace zv
