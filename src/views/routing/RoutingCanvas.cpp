#include "views/routing/RoutingCanvas.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace routingcolors {
QColor bg() { return QColor::fromRgbF(0.03f, 0.03f, 0.045f); }
QColor surface() { return QColor::fromRgbF(0.055f, 0.055f, 0.08f); }
QColor raised() { return QColor::fromRgbF(0.07f, 0.07f, 0.1f); }
QColor dim() { return white(0.2); }
QColor faint() { return white(0.08); }
QColor accent() { return ZelvarColors::accentPrimary(); }
QColor red() { return QColor(255, 69, 58); }
QColor orange() { return QColor(255, 159, 10); }
QColor green() { return QColor(48, 209, 88); }
QColor cyan() { return QColor(100, 210, 255); }
QColor purple() { return QColor(191, 90, 242); }
QColor yellow() { return QColor(255, 214, 10); }
QColor gray() { return QColor(142, 142, 147); }
QColor white(qreal opacity) { return alpha(Qt::white, opacity); }
QColor alpha(QColor c, qreal opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}
} // namespace routingcolors

using namespace routingcolors;

// ---------------------------------------------------------------------------------------------
// One pass.

qreal RoutingDraw::textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal RoutingDraw::lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

void RoutingDraw::fillRect(const QRectF& r, const QColor& c)
{
    if (p_) p_->fillRect(r, c);
}

void RoutingDraw::roundRect(const QRectF& r, qreal radius, const QColor& fill, const QColor& stroke, qreal width)
{
    if (!p_) return;
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing);
    p_->setPen(Qt::NoPen);
    p_->setBrush(fill);
    p_->drawRoundedRect(r, radius, radius);
    if (stroke.alpha() > 0 && width > 0) {
        p_->setBrush(Qt::NoBrush);
        p_->setPen(QPen(stroke, width));
        const qreal in = width / 2;
        p_->drawRoundedRect(r.adjusted(in, in, -in, -in), radius, radius);
    }
    p_->restore();
}

void RoutingDraw::text(const QRectF& r, const QString& text, const QFont& font, const QColor& color, int flags)
{
    if (!p_) return;
    p_->save();
    p_->setFont(font);
    p_->setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, r.width() + 0.5);
    p_->drawText(r, flags | Qt::TextSingleLine, shown);
    p_->restore();
}

void RoutingDraw::symbol(const QRectF& box, const QString& name, const QColor& color, QFont::Weight weight)
{
    if (p_) SymbolImage::paint(*p_, box, name, color, weight);
}

void RoutingDraw::circle(const QPointF& c, qreal d, const QColor& color)
{
    if (!p_) return;
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing);
    p_->setPen(Qt::NoPen);
    p_->setBrush(color);
    p_->drawEllipse(c, d / 2, d / 2);
    p_->restore();
}

void RoutingDraw::hline(qreal x, qreal y, qreal w, const QColor& c, qreal t)
{
    if (p_) p_->fillRect(QRectF(x, y, w, t), c);
}

void RoutingDraw::vline(qreal x, qreal y, qreal h, const QColor& c, qreal t)
{
    if (p_) p_->fillRect(QRectF(x, y, t, h), c);
}

void RoutingDraw::hit(const QRectF& r, const QString& id, const QString& tip, std::function<void()> action, bool enabled)
{
    hits_.push_back({r, id, tip, std::move(action), enabled});
}

QRectF RoutingDraw::label(qreal x, qreal y, const QString& t)
{
    const QFont f = ZelvarFonts::themed(9, QFont::ExtraBold, 1.5);
    const QRectF r(x, y, textWidth(t, f) + 2, lineHeight(f));
    text(r, t, f, alpha(accent(), 0.6));
    return r;
}

static QFont pillFont() { return ZelvarFonts::themed(8, QFont::Black); }

QSizeF RoutingDraw::pillSize(const QString& t) const
{
    const QFont f = pillFont();
    return {textWidth(t, f) + 12, lineHeight(f) + 4};
}

QRectF RoutingDraw::pill(qreal x, qreal y, const QString& t, const QColor& color, bool on)
{
    const QRectF r(QPointF(x, y), pillSize(t));
    roundRect(r, 3, on ? alpha(color, 0.12) : white(0.02), on ? alpha(color, 0.2) : QColor(Qt::transparent));
    text(r, t, pillFont(), on ? color : dim(), Qt::AlignCenter);
    return r;
}

static QFont btnFont() { return ZelvarFonts::themed(9, QFont::ExtraBold); }

QSizeF RoutingDraw::btnSize(const QString& t) const
{
    const QFont f = btnFont();
    return {textWidth(t, f) + 20, lineHeight(f) + 8};
}

QRectF RoutingDraw::btn(qreal x, qreal y, const QString& t, const QColor& color, const QString& tip, const QString& id,
                        std::function<void()> action)
{
    const QRectF r(QPointF(x, y), btnSize(t));
    roundRect(r, 4, Qt::transparent, alpha(color, 0.4));
    text(r, t, btnFont(), color, Qt::AlignCenter);
    hit(r, id, tip.isEmpty() ? t : tip, std::move(action));
    return r;
}

static QFont toggleFont() { return ZelvarFonts::system(9, QFont::ExtraBold, FontDesign::standard); }

QSizeF RoutingDraw::toggleSize(const QString& t) const
{
    const QFont f = toggleFont();
    return {textWidth(t, f) + 20, lineHeight(f) + 10};
}

QRectF RoutingDraw::toggle(qreal x, qreal y, const QString& t, bool on, const QColor& color, const QString& tip,
                           const QString& id, std::function<void()> action)
{
    const QRectF r(QPointF(x, y), toggleSize(t));
    roundRect(r, 4, on ? color : white(0.03));
    text(r, t, toggleFont(), on ? QColor(Qt::white) : dim(), Qt::AlignCenter);
    hit(r, id, tip.isEmpty() ? t : tip, std::move(action));
    return r;
}

void RoutingDraw::dot(const QPointF& c, bool on, const QColor& color, qreal size)
{
    circle(c, size, on ? color : white(0.06));
}

QRectF RoutingDraw::val(qreal x, qreal y, const QString& t, const QColor& color, qreal size, int flags)
{
    const QFont f = ZelvarFonts::themed(size, QFont::Bold);
    const qreal w = textWidth(t, f) + 1;
    const QRectF r(flags & Qt::AlignRight ? x - w : x, y, w, lineHeight(f));
    text(r, t, f, alpha(color, 0.7));
    return r;
}

static QFont statusFont() { return ZelvarFonts::themed(7, QFont::ExtraBold); }

QSizeF RoutingDraw::statusButtonSize(const QString& t) const
{
    const QFont f = statusFont();
    return {5 + 4 + textWidth(t, f) + 12, std::max<qreal>(5, lineHeight(f)) + 6};
}

QRectF RoutingDraw::statusButton(qreal x, qreal y, const QString& t, bool on, const QColor& color, const QString& id,
                                 std::function<void()> action)
{
    const QRectF r(QPointF(x, y), statusButtonSize(t));
    roundRect(r, 3, on ? alpha(color, 0.08) : white(0.02), on ? alpha(color, 0.2) : white(0.04));
    circle(QPointF(r.left() + 6 + 2.5, r.center().y()), 5, on ? color : white(0.06));
    text(QRectF(r.left() + 6 + 5 + 4, r.top(), r.width() - 21, r.height()), t, statusFont(), on ? color : white(0.15));
    const bool enabled = bool(action);
    hit(r, id, t, std::move(action), enabled);
    return r;
}

// ---------------------------------------------------------------------------------------------
// The widget.

RoutingCanvas::RoutingCanvas(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

const std::vector<RoutingHit>& RoutingCanvas::hits()
{
    hits_.clear();
    RoutingDraw d(nullptr, hits_);
    draw(d, width());
    return hits_;
}

const RoutingHit* RoutingCanvas::hitById(const QString& id)
{
    for (const RoutingHit& h : hits())
        if (h.id == id) return &h;
    return nullptr;
}

const RoutingHit* RoutingCanvas::hitAt(const QPointF& pos)
{
    const RoutingHit* found = nullptr;
    for (const RoutingHit& h : hits())
        if (h.rect.contains(pos)) found = &h; // the last drawn lies on top
    return found;
}

static bool run(const RoutingHit* h, const std::function<void()>& after)
{
    if (!h || !h->enabled || !h->action) return false;
    const auto action = h->action; // the areas are laid out afresh by what the action changes
    action();
    if (after) after();
    return true;
}

bool RoutingCanvas::clickAt(const QPointF& pos) { return run(hitAt(pos), afterAction); }

bool RoutingCanvas::click(const QString& id) { return run(hitById(id), afterAction); }

qreal RoutingCanvas::contentHeight(qreal width)
{
    std::vector<RoutingHit> scratch;
    RoutingDraw d(nullptr, scratch);
    return draw(d, width);
}

int RoutingCanvas::heightForWidth(int w) const
{
    return int(std::ceil(const_cast<RoutingCanvas*>(this)->contentHeight(w)));
}

QSize RoutingCanvas::sizeHint() const { return {600, heightForWidth(600)}; }

void RoutingCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    hits_.clear();
    RoutingDraw d(&p, hits_);
    draw(d, width());
}

void RoutingCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !clickAt(e->position())) QWidget::mousePressEvent(e);
}

void RoutingCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const RoutingHit* h = hitAt(e->position());
    if (h && h->enabled) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    QWidget::mouseMoveEvent(e);
}

void RoutingCanvas::leaveEvent(QEvent* e)
{
    unsetCursor();
    QWidget::leaveEvent(e);
}

bool RoutingCanvas::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const RoutingHit* h = hitAt(he->pos());
        if (h && !h->tip.isEmpty()) QToolTip::showText(he->globalPos(), h->tip, this, h->rect.toAlignedRect());
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

} // namespace zv
