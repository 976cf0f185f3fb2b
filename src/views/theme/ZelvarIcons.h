#pragma once
// The transport bar's small vector icons: the four transport symbols, a five-pin MIDI connector
// and a loudspeaker whose waves follow a level. Each draws on its own design grid (12 units for
// the transport symbols, 14 for the other two) scaled to the frame, in one colour.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "views/theme/ZelvarColors.h"

class QPainter;

namespace zv {

class TransportIconCanvas : public QWidget {
    Q_OBJECT
public:
    // icon: "stop", "play", "pause" or "record"; any other name draws nothing.
    TransportIconCanvas(const QString& icon, ColorRef color, qreal size = 12, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    void setColor(ColorRef color);
    void setIconSize(qreal size);
    QSize sizeHint() const override;

    // Draws the symbol scaled to the square of side `size` centred in `frame`.
    static void paint(QPainter& p, const QRectF& frame, const QString& icon, const QColor& color, qreal size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void drawSymbol(QPainter& p, const QRectF& frame, const QString& icon, const QColor& color, qreal size);

    QString icon_;
    ColorRef color_;
    qreal size_;
};

class MidiIconCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MidiIconCanvas(ColorRef color, QWidget* parent = nullptr);
    void setColor(ColorRef color);
    QSize sizeHint() const override { return QSize(14, 14); }

    // Draws the connector on the 14-unit grid scaled to the width of `frame`.
    static void paint(QPainter& p, const QRectF& frame, const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void drawConnector(QPainter& p, const QRectF& frame, const QColor& color);

    ColorRef color_;
};

class SpeakerIconCanvas : public QWidget {
    Q_OBJECT
public:
    SpeakerIconCanvas(ColorRef color, float level, QWidget* parent = nullptr);
    void setColor(ColorRef color);
    void setLevel(float level);
    float level() const { return level_; }
    QSize sizeHint() const override { return QSize(14, 14); }

    // Body; waves above 0 (the outer one above 0.35); a cross at 0, below or not a number.
    static void paint(QPainter& p, const QRectF& frame, const QColor& color, float level);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void drawSpeaker(QPainter& p, const QRectF& frame, const QColor& color, float level);

    ColorRef color_;
    float level_;
};

} // namespace zv
