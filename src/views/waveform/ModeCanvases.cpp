#include "views/waveform/ModeCanvases.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

float absAt(std::span<const float> d, std::size_t i)
{
    const float v = d[i % d.size()];
    return std::isfinite(v) ? std::fabs(v) : 0.0f;
}

QColor rgba(double r, double g, double b, double a)
{
    QColor c = QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                                float(std::clamp(b, 0.0, 1.0)));
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

void caption(QPainter& p, const QRectF& r, const QString& text, QPointF centre)
{
    p.setFont(ZelvarFonts::system(13));
    p.setPen(withOpacity(ZelvarColors::waveformColor(), 0.3));
    const QRectF box(centre.x() - r.width() / 2, centre.y() - 20, r.width(), 40);
    p.drawText(box, Qt::AlignCenter, text);
}

void trailingCaption(QPainter& p, const QRectF& r, const QString& text)
{
    p.setFont(ZelvarFonts::system(13));
    p.setPen(withOpacity(ZelvarColors::waveformColor(), 0.2));
    const QPointF anchor(r.left() + 0.85 * r.width(), r.top() + 20);
    p.drawText(QRectF(anchor.x() - 300, anchor.y() - 12, 300, 24), Qt::AlignRight | Qt::AlignVCenter, text);
}

const QColor copperBase(200, 136, 120), tealBase(100, 200, 180);

} // namespace

void ModeCanvases::spectrum(QPainter& p, const QRectF& r, std::span<const float> levels)
{
    const double w = r.width(), h = r.height();
    if (!(w > 0) || !(h > 0)) return;
    const double slot = w / kSpectrumBars;
    for (int i = 0; i < kSpectrumBars; ++i) {
        const double level = levels.size() >= std::size_t(kSpectrumBars)
                                 ? std::clamp(double(levels[std::size_t(i)]), 0.0, 1.0) * 0.85
                                 : (std::sin(1.7 * i + 0.3) * 0.5 + 0.5) * 0.7;
        const double b = level * h, t = b / h;
        p.fillRect(QRectF(r.left() + slot * i + 1, r.top() + h - b, std::max(slot - 2, 0.0), b),
                   rgba(0.784 + 0.216 * t, 0.533 + 0.126 * t, 0.471 - 0.1 * t, 0.5));
    }
    caption(p, r, QStringLiteral("Frequency Spectrum"), r.center());
}

void ModeCanvases::spectrogram(QPainter& p, const QRectF& r, std::span<const float> cells)
{
    const double w = r.width(), h = r.height();
    if (!(w > 0) || !(h > 0)) return;
    const double cw = w / kSpectrogramColumns, ch = h / kSpectrogramRows;
    const bool real = cells.size() >= std::size_t(kSpectrogramColumns * kSpectrogramRows);
    for (int c = 0; c < kSpectrogramColumns; ++c)
        for (int row = 0; row < kSpectrogramRows; ++row) {
            const double v = real ? double(cells[std::size_t(c * kSpectrogramRows + row)])
                                  : std::sin(0.2 * c + 0.3 * row) * 0.3 + 0.3;
            p.fillRect(QRectF(r.left() + cw * c, r.top() + ch * (kSpectrogramRows - 1 - row), cw + 0.5, ch + 0.5),
                       rgba(std::min(0.784 * v + 0.1, 1.0), std::min(0.533 * v, 1.0), std::min(0.471 * v, 1.0), 0.7));
        }
}

void ModeCanvases::similarity(QPainter& p, const QRectF& r, std::span<const float> d)
{
    const double w = r.width(), h = r.height();
    if (!(w > 0) || !(h > 0)) return;
    const std::size_t n = d.size();
    const QColor base = ZelvarColors::waveformColor();
    for (int row = 0; row < 16; ++row)
        for (int c = 0; c < 16; ++c) {
            double s = 1;
            if (row != c) {
                if (n > 0) {
                    const float a = d[std::min(n - 1, std::size_t(row) * n / 16)], b = d[std::min(n - 1, std::size_t(c) * n / 16)];
                    s = std::isfinite(a - b) ? 1 - std::fabs(double(a) - double(b)) : 0;
                } else {
                    s = std::max(0.0, 1 - 0.15 * std::abs(row - c));
                }
            }
            p.fillRect(QRectF(r.left() + w / 16 * c, r.top() + h / 16 * row, w / 16 + 0.5, h / 16 + 0.5),
                       withOpacity(base, std::clamp(s, 0.0, 1.0) * 0.6));
        }
    caption(p, r, QStringLiteral("Similarity Matrix"), r.center());
}

void ModeCanvases::terrain(QPainter& p, const QRectF& r, std::span<const float> d)
{
    const double W = r.width(), H = r.height();
    if (!(W > 0) || !(H > 0)) return;
    const std::size_t n = d.size();
    const QColor base = ZelvarColors::waveformColor();
    QPolygonF line(48);
    for (int row = 23; row >= 0; --row) {
        const double depth = (row / 24.0 - 0.5) * 0.4;
        for (int i = 0; i < 48; ++i) {
            const double u = i / 48.0 - 0.5;
            const double v = n > 0 ? absAt(d, 5 * std::size_t(row) + std::size_t(i) * n / 48) * 0.5
                                   : 0.2 + 0.2 * std::cos(0.3 * row) * std::sin(0.2 * i);
            line[i] = QPointF(r.left() + W / 2 + (u - depth) * 0.7 * W,
                              r.top() + 0.7 * H + (depth + 0.08 * u) * 0.5 * H - 0.35 * H * v);
        }
        p.setPen(QPen(withOpacity(base, 0.1 + 0.3 * row / 24.0), 1));
        p.drawPolyline(line);
    }
    trailingCaption(p, r, QStringLiteral("Terrain"));
}

void ModeCanvases::volume(QPainter& p, const QRectF& r, std::span<const float> d)
{
    const double W = r.width(), H = r.height();
    if (!(W > 0) || !(H > 0)) return;
    const std::size_t n = d.size();
    const double cw = W / 64, ch = H / 24;
    for (int c = 0; c < 64; ++c)
        for (int k = 0; k < 24; ++k) {
            double a;
            if (n > 0) {
                a = absAt(d, 11 * std::size_t(k) + std::size_t(c) * n / 64);
            } else {
                const double e = std::max(0.0, 1 - 1.5 * k / 24.0);
                a = 0.3 * e * std::sin(0.15 * c + 0.4 * k) + 0.2 * e;
            }
            const double L = std::min(1.0, 1.5 * a);
            p.fillRect(QRectF(r.left() + cw * c, r.top() + ch * (23 - k), cw + 0.5, ch + 0.5),
                       rgba(std::min(1.0, 0.784 * L + 0.05), std::min(1.0, 0.533 * 0.8 * L), std::min(1.0, 0.471 * 0.5 * L), 0.6));
        }
    trailingCaption(p, r, QStringLiteral("Volume"));
}

QColor ModeCanvases::amplitudeColor(QColor base, float amplitude, float alpha)
{
    const double A = std::min(2.0 * std::fabs(std::isfinite(amplitude) ? amplitude : 0.0f), 1.0);
    const double R = base.red(), G = base.green(), B = base.blue();
    return rgba(std::min((R + (255 - R) * 0.5 * A) / 255, 1.0), std::min((G + (255 - G) * 0.2 * A) / 255, 1.0),
                std::min(B * (1 - 0.3 * A) / 255, 1.0), alpha);
}

bool ModeCanvases::scopeIsLive(const ScopeInput& in)
{
    return !in.samples.empty() && (std::max(in.leftPeak, in.rightPeak) > 0.001f || in.hasTracks);
}

void ModeCanvases::idleScope(QPainter& p, const QRectF& r, const ScopeInput& in)
{
    const double W = r.width(), H = r.height(), M = H / 2;
    if (!(W > 0) || !(H > 0)) return;
    const double x0 = r.left(), y0 = r.top();
    p.setPen(QPen(withOpacity(copperBase, 0.04), 1));
    for (double y : {M, 0.5 * M, 1.5 * M}) p.drawLine(QPointF(x0, y0 + y), QPointF(x0 + W, y0 + y));
    if (!scopeIsLive(in)) {
        const double a = 0.08 + 0.03 * std::sin(2 * in.phase);
        QPainterPath path;
        for (int x = 0; x < W; ++x) {
            const QPointF pt(x0 + x, y0 + M - M * a * std::sin(3 * in.phase + 4 * std::numbers::pi * x / W));
            x == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        p.strokePath(path, QPen(withOpacity(copperBase, 0.06), 1));
        return;
    }
    const auto data = in.samples;
    const double k = M - 4;
    const int n = static_cast<int>(W);
    if (n - 1 < 1) return;
    const std::size_t count = data.size();
    auto value = [&](std::size_t i) { const float v = data[std::min(i, count - 1)]; return std::isfinite(v) ? v : 0.0f; };
    auto trace = [&](std::size_t stride, QColor base, double width, float alpha, double dx, double dy,
                     Qt::PenJoinStyle join) {
        const std::size_t frames = std::max<std::size_t>(count / stride, 1);
        auto idx = [&](int i) { return std::min(stride * (std::size_t(i) * frames / std::size_t(n)), count - 1); };
        for (int i = 0; i + 1 < n; ++i) {
            const float a = value(idx(i)), b = value(idx(i + 1));
            p.setPen(QPen(amplitudeColor(base, (std::fabs(a) + std::fabs(b)) / 2, alpha), width, Qt::SolidLine, Qt::RoundCap, join));
            p.drawLine(QPointF(x0 + dx + i, y0 + M + dy - k * a), QPointF(x0 + dx + i + 1, y0 + M + dy - k * b));
        }
    };
    if (count < 4) {
        trace(1, copperBase, 1.5, 0.6f, 0, 0, Qt::RoundJoin);
        return;
    }
    const std::size_t F = count / 2, pairs = count > 129 ? 64 : F;
    float D = 0;
    for (std::size_t j = 0; j < pairs; ++j) D = std::max(D, std::fabs(value(2 * j) - value(2 * j + 1)));
    if (D < 0.001f) {
        trace(2, copperBase, 1.5, 0.7f, 0, 0, Qt::RoundJoin);
        return;
    }
    const double dx = 0.005 * W, dy = -0.0075 * H;
    auto right = [&](int i) { return value(2 * (std::size_t(i) * F / std::size_t(n)) + 1); };
    for (int i = 0; i + 1 < n; ++i) {
        const float a = right(i), b = right(i + 1);
        p.setPen(QPen(amplitudeColor(tealBase, (std::fabs(a) + std::fabs(b)) / 2, 0.45f), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawLine(QPointF(x0 + dx + i, y0 + M + dy - k * a), QPointF(x0 + dx + i + 1, y0 + M + dy - k * b));
    }
    const int s = n / 80 >= 2 ? n / 80 : 1;
    for (int x = 0; x < n; x += s) {
        const std::size_t j = std::min(F - 1, std::size_t(x) * F / std::size_t(n));
        const float l = value(2 * j), rr = value(2 * j + 1);
        p.setPen(QPen(rgba(1, 1, 1, std::min(3 * std::fabs(l - rr), 1.0f) * 0.15 + 0.03), 0.5));
        p.drawLine(QPointF(x0 + x, y0 + M - k * l), QPointF(x0 + dx + x, y0 + M + dy - k * rr));
    }
    auto left = [&](int i) { return value(2 * std::min(F - 1, std::size_t(i) * F / std::size_t(n))); };
    for (int i = 0; i + 1 < n; ++i) {
        const float a = left(i), b = left(i + 1);
        p.setPen(QPen(amplitudeColor(copperBase, (std::fabs(a) + std::fabs(b)) / 2, 0.7f), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawLine(QPointF(x0 + i, y0 + M - k * a), QPointF(x0 + i + 1, y0 + M - k * b));
    }
}

} // namespace zv
