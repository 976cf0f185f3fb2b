#include "views/waveform/MinimapView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

MinimapView::MinimapView(EngineState& engine,
                         std::function<std::pair<std::optional<float>, std::optional<float>>()> selection,
                         std::function<void(double)> onSeek, QWidget* parent)
    : QWidget(parent), engine_(engine), selection_(std::move(selection)), onSeek_(std::move(onSeek))
{
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::NoFocus);
}

void MinimapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double w = width(), h = height();
    const QColor c = ZelvarColors::waveformColor();
    p.fillRect(rect(), ZelvarColors::bgInset());
    const auto& data = engine_.scopeData.get();
    if (!data.empty()) {
        const std::size_t n = data.size();
        const std::size_t cols = std::max<std::size_t>(std::size_t(w), 1);
        const double mid = h * 0.5, A = mid * 0.85;
        const QColor fill = withOpacity(c, 0.25);
        for (std::size_t i = 0; i < cols; ++i) {
            const std::size_t first = n * i / cols, last = std::min(n * (i + 1) / cols, n);
            if (first >= last) continue;
            float hi = 0, lo = 0;
            for (std::size_t k = first; k < last; ++k)
                if (std::isfinite(data[k])) {
                    hi = std::max(hi, data[k]);
                    lo = std::min(lo, data[k]);
                }
            const double top = mid - A * hi, bottom = mid - A * lo;
            p.fillRect(QRectF(double(i), top, 1, std::max(bottom - top, 1.0)), fill);
        }
    }
    const auto [a, b] = selection_ ? selection_() : std::pair<std::optional<float>, std::optional<float>>{};
    if (a && b) {
        const double x0 = std::min(*a, *b) * w, x1 = std::max(*a, *b) * w;
        if (x1 - x0 > 0) {
            p.fillRect(QRectF(x0, 0, x1 - x0, h), withOpacity(c, 0.15));
            p.fillRect(QRectF(x0, 0, 1, h), withOpacity(c, 0.3));
            p.fillRect(QRectF(x1 - 1, 0, 1, h), withOpacity(c, 0.3));
        }
    }
    const double zoom = engine_.zoom, s = engine_.scrollOffset / zoom, e = 1 / zoom + s;
    p.fillRect(QRectF(s * w, 0, (e - s) * w, h), withOpacity(c, 0.06));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(c, 0.25), 1));
    p.drawRect(QRectF(s * w + 0.5, 0.5, std::max((e - s) * w - 1, 0.0), h - 1));
    if (engine_.loadedDuration > 0 && engine_.loadedSampleRate != 0) {
        const double pos = double(engine_.positionSamples) / engine_.loadedSampleRate / engine_.loadedDuration;
        if (pos >= 0 && pos <= 1) p.fillRect(QRectF(pos * w, 0, 1, h), withOpacity(ZelvarColors::playheadColor(), 0.5));
    }
    p.fillRect(QRectF(0, 0, w, 1), withOpacity(c, 0.06));
}

void MinimapView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && onSeek_) onSeek_(e->position().x());
}

void MinimapView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons().testFlag(Qt::LeftButton) && onSeek_) onSeek_(e->position().x());
}

} // namespace zv
