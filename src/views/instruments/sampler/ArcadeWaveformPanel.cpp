#include "views/instruments/sampler/ArcadeWaveformPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "views/instruments/sampler/ArcadeViewState.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

ArcadeWaveformPanel::ArcadeWaveformPanel(ArcadeViewState& state, QColor accent, QWidget* parent)
    : QWidget(parent), state_(state), accent_(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_Hover);
}

float ArcadeWaveformPanel::valueAt(const std::vector<float>& d, int i, int n)
{
    const int64_t D = static_cast<int64_t>(d.size());
    const int64_t k = std::min<int64_t>(D - 1, static_cast<int64_t>(i) * D / n);
    return d[static_cast<std::size_t>(k)];
}

void ArcadeWaveformPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal W = r.width(), H = r.height(), w = W - 24, cy = H / 2, a = cy - 12;
    p.fillRect(r, ZelvarColors::bgInset());
    ZelvarEffects::lcdInset(p, r, 0);

    const QColor metal = ZelvarColors::metalDark();
    p.setPen(QPen(withOpacity(metal, 0.5), 1));
    p.drawLine(QPointF(12, cy), QPointF(W - 12, cy));
    p.setPen(QPen(withOpacity(metal, 0.2), 0.5));
    p.drawLine(QPointF(12, H * 0.25), QPointF(W - 12, H * 0.25));
    p.drawLine(QPointF(12, H * 0.75), QPointF(W - 12, H * 0.75));

    const std::vector<float>& d = state_.waveformData();
    const int n = w >= 1 ? static_cast<int>(std::floor(w)) : 0;
    if (state_.sampleLoaded() && !d.empty() && n >= 1) {
        QPainterPath body, upper, lower;
        body.moveTo(12, cy);
        for (int i = 0; i < n; ++i) {
            const qreal y = cy - a * valueAt(d, i, n);
            body.lineTo(12 + i, y);
            if (i == 0) upper.moveTo(12, y);
            else upper.lineTo(12 + i, y);
        }
        for (int i = n - 1; i >= 0; --i) body.lineTo(12 + i, cy + a * valueAt(d, i, n));
        for (int i = 0; i < n; ++i) {
            const qreal y = cy + a * valueAt(d, i, n);
            if (i == 0) lower.moveTo(12, y);
            else lower.lineTo(12 + i, y);
        }
        body.closeSubpath();
        body.setFillRule(Qt::WindingFill);
        p.fillPath(body, withOpacity(accent_, 0.2));
        p.strokePath(upper, QPen(withOpacity(accent_, 0.8), 1.5));
        p.strokePath(lower, QPen(withOpacity(accent_, 0.4), 1));
    }

    const QColor green = ZelvarColors::playGreen();
    const qreal x1 = loopX(W, state_.loopStart()), x2 = loopX(W, state_.loopEnd());
    p.fillRect(QRectF(QPointF(std::min(x1, x2), 0), QPointF(std::max(x1, x2), H)), withOpacity(green, 0.06));
    p.setPen(QPen(withOpacity(green, 0.8), 2));
    p.drawLine(QPointF(x1, 0), QPointF(x1, H));
    p.drawLine(QPointF(x2, 0), QPointF(x2, H));

    if (state_.sampleLoaded() && state_.totalFrames() > 0) {
        const double x = w * (static_cast<double>(state_.currentPosition()) / static_cast<double>(state_.totalFrames())) + 12;
        p.setPen(QPen(ZelvarColors::textPrimary(), 2));
        p.drawLine(QPointF(x, 0), QPointF(x, H));
    }

    if (!state_.sampleLoaded()) {
        const QColor c = ZelvarColors::textDisabled();
        const qreal side = SymbolImage::sideFor(14);
        const QFont f = ZelvarFonts::themed(11);
        const QFontMetricsF m(f);
        const qreal rowH = std::max(side, m.height());
        SymbolImage::paint(p, QRectF(16, 16 + (rowH - side) / 2, side, side), QStringLiteral("waveform.badge.plus"), c);
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(16 + side + 8, 16, W, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Load a sample or generate a waveform to begin"));
    } else if (hover_) {
        p.fillRect(r, QColor(0, 0, 0, 64));
        const qreal side = SymbolImage::sideFor(48);
        SymbolImage::paint(p, QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                           state_.playing() ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"),
                           QColor(255, 255, 255, 179));
    }
}

void ArcadeWaveformPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !state_.sampleLoaded()) return;
    if (state_.playing()) state_.stop();
    else state_.retrigger();
    update();
}

void ArcadeWaveformPanel::setHover(bool on)
{
    if (hover_ == on) return;
    hover_ = on;
    if (state_.sampleLoaded() && on) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    update();
}

void ArcadeWaveformPanel::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    setHover(true);
}

void ArcadeWaveformPanel::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    setHover(false);
}

} // namespace zv
