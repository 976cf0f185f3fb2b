#include "views/waveform/GestureGuideOverlay.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

struct Row {
    const char* gesture;
    const char* action;
};
constexpr Row bendRows[] = {{"↑ Up", "Amplitude (gold)"},
                            {"→ Right", "Time Warp (green)"},
                            {"↓ Down", "Drive (orange)"},
                            {"← Left", "Spectral (blue)"},
                            {"↗ Diagonal", "Blends neighbors"}};
constexpr Row otherRows[] = {{"⌥+drag", "Select & zoom"}, {"Double-click", "Delete bend point"}, {"Click", "Seek"}};

QFont titleFont() { return ZelvarFonts::themed(11, QFont::Bold, 3); }
QFont headFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont gestureFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont actionFont() { return ZelvarFonts::themed(8); }
QFont footFont() { return ZelvarFonts::themed(8); }

qreal lineH(const QFont& f) { return QFontMetricsF(f).height(); }
qreal rowH() { return std::max(lineH(gestureFont()), lineH(actionFont())); }

qreal contentHeight()
{
    return lineH(titleFont()) + 16 + lineH(headFont()) + 6 + 5 * rowH() + 4 * 4 + 16 + lineH(headFont()) + 4 +
           3 * rowH() + 2 * 4 + 16 + lineH(footFont());
}

} // namespace

GestureGuideOverlay::GestureGuideOverlay(QWidget* parent, std::function<void()> dismiss)
    : QWidget(parent), dismiss_(std::move(dismiss))
{
    setCursor(Qt::ArrowCursor);
}

QRectF GestureGuideOverlay::cardRect() const
{
    const QSizeF s(166 + 48, contentHeight() + 48);
    return QRectF(width() / 2.0 - s.width() / 2, height() / 2.0 - s.height() / 2, s.width(), s.height());
}

void GestureGuideOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), withOpacity(Qt::black, 0.6));
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = QColor::fromRgbF(0.12f, 0.12f, 0.12f);
    fill.setAlphaF(0.95f);
    p.fillPath(shape, fill);
    p.strokePath(shape, QPen(withOpacity(ZelvarColors::waveformColor(), 0.2), 1));
    const qreal cx = card.center().x();
    qreal y = card.top() + 24;
    auto centred = [&](const QString& text, const QFont& f, const QColor& c) {
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(card.left(), y, card.width(), lineH(f)), Qt::AlignCenter, text);
        y += lineH(f);
    };
    auto row = [&](const Row& r) {
        const qreal h = rowH();
        p.setFont(gestureFont());
        p.setPen(withOpacity(Qt::white, 0.8));
        p.drawText(QRectF(cx - 3 - 80, y, 80, h), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(r.gesture));
        p.setFont(actionFont());
        p.setPen(withOpacity(Qt::white, 0.4));
        p.drawText(QRectF(cx + 3, y, 80, h), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(r.action));
        y += h;
    };
    centred(QStringLiteral("GESTURE GUIDE"), titleFont(), withOpacity(Qt::white, 0.7));
    y += 16;
    centred(QString::fromUtf8("360° CONTINUOUS BEND"), headFont(), withOpacity(Qt::white, 0.5));
    y += 6;
    for (std::size_t i = 0; i < std::size(bendRows); ++i) {
        if (i) y += 4;
        row(bendRows[i]);
    }
    y += 16;
    centred(QStringLiteral("OTHER"), headFont(), withOpacity(Qt::white, 0.5));
    y += 4;
    for (std::size_t i = 0; i < std::size(otherRows); ++i) {
        if (i) y += 4;
        row(otherRows[i]);
    }
    y += 16;
    centred(QStringLiteral("Press ? to dismiss"), footFont(), withOpacity(Qt::white, 0.3));
}

void GestureGuideOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }

void GestureGuideOverlay::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !cardRect().contains(e->position()) && dismiss_) dismiss_();
}

} // namespace zv
