#include "views/main/PitchRibbon.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
constexpr qreal cornerRadius = 2;
QColor white(qreal a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
} // namespace

PitchRibbon::PitchRibbon(EngineState& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::PointingHandCursor);
}

PitchRibbon::~PitchRibbon() { end(); }

void PitchRibbon::hideEvent(QHideEvent*) { end(); }

uint8_t PitchRibbon::midiFromX(qreal x, qreal width) {
    const qreal f = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    const int n = lowNote + int(std::floor(f * span));
    return uint8_t(std::clamp(n, lowNote, highNote));
}

bool PitchRibbon::isBlackKey(int note) {
    switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
    }
}

QRectF PitchRibbon::markerRect(uint8_t note) const {
    const qreal w = width(), h = height();
    const qreal cx = (note - lowNote) / qreal(span) * w;
    const qreal mw = std::max(w / span, 6.0), mh = 0.55 * h;
    return QRectF(cx - mw / 2, h / 2 - mh / 2, mw, mh);
}

void PitchRibbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal w = r.width(), h = r.height();
    const QPainterPath shape = continuousRoundedRect(r, cornerRadius);
    p.setClipPath(shape);

    p.fillRect(r, ZelvarColors::bgInset());
    QLinearGradient wash(r.topLeft(), r.topRight());
    wash.setColorAt(0, ZelvarColors::bgInset());
    wash.setColorAt(0.35, withOpacity(ZelvarColors::accentPrimary(), 0.06));
    wash.setColorAt(1, withOpacity(ZelvarColors::accentPrimary(), 0.14));
    p.fillRect(r, wash);

    // The key grid: a line at every C, a short tick at the other white keys.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int n = lowNote; n <= highNote; ++n) {
        const qreal x = (n - lowNote) / qreal(span) * w;
        if (n % 12 == 0) p.fillRect(QRectF(x - 0.5, 0, 1, h), white(0.12));
        else if (!isBlackKey(n)) p.fillRect(QRectF(x, 0.72 * h, 0.5, 0.28 * h), white(0.05));
    }
    p.setRenderHint(QPainter::Antialiasing);

    p.setFont(ZelvarFonts::themed(7, QFont::Medium));
    p.setPen(withOpacity(ZelvarColors::textSecondary(), 0.6));
    for (int n = lowNote; n <= highNote; n += 12) {
        const qreal x = (n - lowNote) / qreal(span) * w + 10;
        p.drawText(QRectF(x - 20, 0, 40, h), Qt::AlignCenter, QStringLiteral("C%1").arg(n / 12 - 1));
    }

    if (activeNote_) {
        const QRectF m = markerRect(*activeNote_);
        const QColor accent = ZelvarColors::accentPrimary();
        shadows::paintOuter(p, m, cornerRadius, withOpacity(accent, 0.5), 4);
        p.fillPath(continuousRoundedRect(m, cornerRadius), withOpacity(accent, 0.85));
    }

    p.setClipping(false);
    strokeInside(p, r, cornerRadius, 0.5, withOpacity(ZelvarColors::accentPrimary(), 0.12));
}

void PitchRibbon::dragTo(qreal x) {
    const uint8_t n = midiFromX(x, width());
    if (activeNote_ == n) return;
    if (activeNote_) engine_.routeNoteOff(*activeNote_, 255);
    activeNote_ = n;
    engine_.routeNoteOn(n, 100, 0);
    update();
}

void PitchRibbon::end() {
    if (!activeNote_) return;
    const uint8_t note = *activeNote_;
    activeNote_.reset();
    engine_.routeNoteOff(note, 255);
    update();
}

void PitchRibbon::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return e->ignore();
    dragTo(e->position().x());
}

void PitchRibbon::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton) dragTo(e->position().x());
}

void PitchRibbon::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) end();
}

} // namespace zv
