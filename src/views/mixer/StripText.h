#pragma once
// One line of a mixer strip's text: a fixed font, a theme colour read at paint time, shortened
// at its end when it does not fit, optionally with a soft glow of its own colour.
#include <QFont>
#include <QWidget>

#include <optional>

#include "views/theme/ZelvarColors.h"

namespace zv {

class StripText : public QWidget {
    Q_OBJECT
public:
    StripText(QFont font, ColorRef color, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColor(ColorRef color);
    QColor color() const { return color_.resolve(); }
    void setAlignment(Qt::Alignment a) { align_ = a; }
    // Wrapped over as many lines as the width needs (the height follows), instead of shortened.
    void setWordWrap(bool on) { wrap_ = on; }
    bool hasHeightForWidth() const override { return wrap_; }
    int heightForWidth(int w) const override;
    // A glow of the text's colour at that opacity and blur radius (none: no glow).
    void setGlow(std::optional<qreal> opacity, qreal radius = 6);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font_;
    qint64 fontKey_;
    ColorRef color_;
    QString text_;
    Qt::Alignment align_ = Qt::AlignCenter;
    bool wrap_ = false;
    std::optional<qreal> glow_;
    qreal glowRadius_ = 6;
};

} // namespace zv
