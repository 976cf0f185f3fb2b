#pragma once
// A one-line text of the MIDI panels in a fixed font, its colour resolved at paint time (so a
// theme switch repaints it); elided at the tail when narrower than its text.
#include <QWidget>

#include <functional>

namespace zv {

class MidiInkLabel : public QWidget {
public:
    using ColorFn = std::function<QColor()>;

    MidiInkLabel(const QString& text, const QFont& font, ColorFn color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setColor(ColorFn color);
    void setAlignment(Qt::Alignment a) { align_ = a; update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QFont font_;
    ColorFn color_;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace zv
