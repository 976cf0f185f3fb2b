#include "views/theme/ZelvarIcons.h"

#include <QPainter>

#include "views/theme/FaceCache.h"
#include "views/theme/IconInk.h"
#include "views/theme/TabIconCanvas.h"

namespace zv {

using namespace icon;

namespace {

// Maps a square design grid of `units` onto the square of side `side` centred in `frame`.
void toGrid(QPainter& p, const QRectF& frame, qreal side, qreal units) {
    p.translate(frame.center() - QPointF(side / 2, side / 2));
    p.scale(side / units, side / units);
}

} // namespace

// ---- transport ------------------------------------------------------------------------------

TransportIconCanvas::TransportIconCanvas(const QString& icon, ColorRef color, qreal size, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color), size_(size) {}

void TransportIconCanvas::setIcon(const QString& icon) {
    if (icon == icon_) return;
    icon_ = icon;
    update();
}

void TransportIconCanvas::setColor(ColorRef color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TransportIconCanvas::setIconSize(qreal size) {
    if (size == size_) return;
    size_ = size;
    updateGeometry();
    update();
}

QSize TransportIconCanvas::sizeHint() const {
    const int s = int(std::ceil(size_));
    return QSize(s, s);
}

void TransportIconCanvas::paint(QPainter& p, const QRectF& frame, const QString& icon, const QColor& color,
                                qreal size) {
    if (size <= 0) return;
    if (icon != QLatin1String("stop") && icon != QLatin1String("play") && icon != QLatin1String("pause") &&
        icon != QLatin1String("record"))
        return;
    const QRectF box(frame.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    const FaceKey key{{2, FaceCache::part(icon), qint64(color.rgba()), qint64(std::lround(size * 64))}};
    FaceCache::paint(p, box, key, [&](QPainter& fp, const QRectF& r) { drawSymbol(fp, r, icon, color, size); });
}

void TransportIconCanvas::drawSymbol(QPainter& p, const QRectF& frame, const QString& icon, const QColor& color,
                                     qreal size) {
    QPainterPath shape;
    if (icon == QLatin1String("stop")) {
        shape = rrect(1, 1, 10, 10, 1.5);
    } else if (icon == QLatin1String("play")) {
        shape = poly({{2.5, 1}, {10.5, 6}, {2.5, 11}}, true);
    } else if (icon == QLatin1String("pause")) {
        shape = rrect(1.5, 1, 3, 10, 0.8);
        shape.addPath(rrect(7.5, 1, 3, 10, 0.8));
    } else if (icon == QLatin1String("record")) {
        shape = circle(1, 1, 10);
    } else {
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    toGrid(p, frame, size, 12);
    p.fillPath(shape, color);
    p.restore();
}

void TransportIconCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), icon_, color_.resolve(), size_);
}

// ---- MIDI -----------------------------------------------------------------------------------

MidiIconCanvas::MidiIconCanvas(ColorRef color, QWidget* parent) : QWidget(parent), color_(color) {}

void MidiIconCanvas::setColor(ColorRef color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void MidiIconCanvas::paint(QPainter& p, const QRectF& frame, const QColor& color) {
    const qreal side = std::min(frame.width(), frame.height());
    const QRectF box(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const FaceKey key{{3, qint64(color.rgba())}};
    FaceCache::paint(p, box, key, [&](QPainter& fp, const QRectF& r) { drawConnector(fp, r, color); }, QMarginsF(1, 1, 1, 1));
}

void MidiIconCanvas::drawConnector(QPainter& p, const QRectF& frame, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(frame.width(), frame.height());
    toGrid(p, frame, side, 14);
    IconInk ink(p, color);
    ink.plain(circle(1.5, 1.5, 11), 1.3);
    for (auto [x, y] : {std::pair{4.2, 4.7}, {8.2, 4.7}, {6.2, 7.7}, {4.7, 6.7}, {7.7, 6.7}}) {
        ink.fill(circle(x, y, 1.6));
    }
    p.restore();
}

void MidiIconCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), color_.resolve());
}

// ---- speaker --------------------------------------------------------------------------------

SpeakerIconCanvas::SpeakerIconCanvas(ColorRef color, float level, QWidget* parent)
    : QWidget(parent), color_(color), level_(level) {}

void SpeakerIconCanvas::setColor(ColorRef color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void SpeakerIconCanvas::setLevel(float level) {
    // Only a change of the picture repaints: silent, one wave or two.
    auto picture = [](float l) { return !(l > 0) ? 0 : l > 0.35f ? 2 : 1; };
    const bool changes = picture(level) != picture(level_);
    level_ = level;
    if (changes) update();
}

void SpeakerIconCanvas::paint(QPainter& p, const QRectF& frame, const QColor& color, float level) {
    const qreal side = std::min(frame.width(), frame.height());
    const QRectF box(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const int picture = !(level > 0) ? 0 : level > 0.35f ? 2 : 1;
    const FaceKey key{{4, qint64(color.rgba()), picture}};
    FaceCache::paint(p, box, key, [&](QPainter& fp, const QRectF& r) { drawSpeaker(fp, r, color, level); }, QMarginsF(1, 1, 1, 1));
}

void SpeakerIconCanvas::drawSpeaker(QPainter& p, const QRectF& frame, const QColor& color, float level) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(frame.width(), frame.height());
    toGrid(p, frame, side, 14);
    IconInk ink(p, color);
    TabIconCanvas::drawVolume(ink, level);
    p.restore();
}

void SpeakerIconCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), color_.resolve(), level_);
}

} // namespace zv
