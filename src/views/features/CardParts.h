#pragma once
// Small pieces the modal cards are built from: a line of text and a wrapped text in a theme
// colour read at paint time, the LCD well a search field sits in, and tags (a text on a rounded
// rectangle or capsule with its own fill and outline).
#include <QFont>
#include <QWidget>

#include <functional>

#include "views/theme/ZelvarColors.h"

class QLineEdit;

namespace zv {

class CardText : public QWidget {
public:
    CardText(QString text, QFont font, ColorRef color, QWidget* parent);
    QSize sizeHint() const override;
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QFont font_;
    ColorRef color_;
};

// Plain text (no markup) wrapped at word boundaries with extra space between lines; as tall as
// its lines at the width it is given.
class CardWrappedText : public QWidget {
public:
    CardWrappedText(QString text, QFont font, ColorRef color, qreal lineSpacing, QWidget* parent);
    const QString& text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QFont font_;
    ColorRef color_;
    qreal spacing_;
};

// A frameless search field in an LCD well of the given corner radius.
class CardSearchField : public QWidget {
public:
    CardSearchField(const QString& placeholder, const QFont& font, qreal radius, QMargins padding, QWidget* parent);
    QLineEdit* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal radius_;
    QLineEdit* field_;
};

struct TagStyle {
    QFont font;
    QColor text, outline, fill;
    qreal radius = 3; // a negative radius draws a capsule
    qreal padH = 5, padV = 1;
};

QSizeF tagSize(const QString& text, const TagStyle& style);
// Draws the tag with its top-left corner at `at`; its size.
QSizeF drawTag(QPainter& p, QPointF at, const QString& text, const TagStyle& style);

// The text broken into at most `maxLines` lines at word boundaries (all lines for 0); the last
// shortened with an ellipsis when the text goes on.
QStringList wrapText(const QString& text, const QFont& font, qreal width, int maxLines);

} // namespace zv
