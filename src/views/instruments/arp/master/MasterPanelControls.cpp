#include "views/instruments/arp/master/MasterPanelControls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

QColor masterGold() { return QColor::fromRgbF(1.0f, 0.84f, 0.0f); }

MasterToggle::MasterToggle(const QString& label, QWidget* parent) : RaisedButton(label, parent)
{
    setActiveColor(ColorRef(masterGold()));
    setCornerRadius(4);
    setPadding({10, 5, 10, 5});
    setForeground(&ThemePalette::textSecondary);
    setActiveForeground(ColorRef(&ThemePalette::bgInset));
    setLabelFont(ZelvarFonts::themed(9, QFont::Bold));
}

void MasterToggle::show(const QString& label, bool on)
{
    if (text() != label) {
        setText(label);
        updateGeometry();
    }
    setLabelFont(ZelvarFonts::themed(9, QFont::Bold));
    setActive(on);
}

MasterSelector::MasterSelector(const QString& label, QWidget* parent) : RaisedButton(label, parent)
{
    setActiveColor(ColorRef(masterGold()));
    setCornerRadius(3);
    setPadding({7, 4, 7, 4});
    setForeground(&ThemePalette::textSecondary);
    setActiveForeground(ColorRef(masterGold()));
    setSelected(false);
}

void MasterSelector::setSelected(bool selected)
{
    setLabelFont(ZelvarFonts::themed(9, selected ? QFont::Bold : QFont::Medium));
    setActive(selected);
}

QWidget* masterControlRow(const QString& label, QWidget* content, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, w);
    caption->setObjectName("caption");
    caption->setFont(ZelvarFonts::themed(9, QFont::Medium, 0.5));
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, ZelvarColors::textDisabled());
    caption->setPalette(pal);
    col->addWidget(caption, 0, Qt::AlignLeft);
    col->addWidget(content, 0, Qt::AlignLeft);
    return w;
}

// ---- slider ----------------------------------------------------------------------------------

namespace {
constexpr qreal kCaption = 80, kReadout = 48, kGap = 8;
} // namespace

MasterSlider::MasterSlider(const QString& label, double lower, double upper, QWidget* parent)
    : QWidget(parent), label_(label), lower_(lower), upper_(upper)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MasterSlider::show(double value, const QString& display, uint8_t cc)
{
    if (value == value_ && display == display_ && cc == cc_) return;
    value_ = value;
    display_ = display;
    cc_ = cc;
    update();
}

QRectF MasterSlider::track() const
{
    const qreal x = kCaption + kGap, w = std::max<qreal>(width() - kCaption - kReadout - 2 * kGap, 0);
    return {x, height() / 2.0 - 2, w, 4};
}

QColor MasterSlider::tint() const { return cc_ != 0 ? ZelvarColors::accentWarm() : masterGold(); }

double MasterSlider::valueAt(qreal x) const
{
    const QRectF t = track();
    const double f = t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0.0;
    return lower_ + f * (upper_ - lower_);
}

void MasterSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const qreal h = height();
    // Caption and badge.
    QFont cf = ZelvarFonts::themed(9, QFont::Medium);
    p.setFont(cf);
    p.setPen(ZelvarColors::textDisabled());
    const qreal cw = std::min<qreal>(QFontMetricsF(cf).horizontalAdvance(label_), kCaption);
    p.drawText(QRectF(0, 0, cw, h), Qt::AlignLeft | Qt::AlignVCenter, label_);
    if (cc_ != 0) {
        p.setFont(ZelvarFonts::themed(7, QFont::Medium));
        p.setPen(ZelvarColors::accentWarm());
        p.drawText(QRectF(cw + 2, 0, std::max<qreal>(kCaption - cw - 2, 0), h), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::asprintf("CC%u", unsigned(cc_)));
    }
    // Track, fill and knob.
    const QRectF t = track();
    p.fillPath(continuousRoundedRect(t, 2), ZelvarColors::bgInset());
    const double span = upper_ - lower_;
    const double frac = span > 0 ? std::clamp((value_ - lower_) / span, 0.0, 1.0) : 0.0;
    const qreal kx = t.left() + t.width() * frac;
    if (kx > t.left()) p.fillPath(continuousRoundedRect(QRectF(t.left(), t.top(), kx - t.left(), t.height()), 2), tint());
    const qreal d = std::min<qreal>(h - 2, 12);
    const QRectF knob(kx - d / 2, h / 2 - d / 2, d, d);
    p.setBrush(ZelvarColors::chromeBright());
    p.setPen(QPen(dragging_ ? tint() : ZelvarColors::metalMid(), 1));
    p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
    // Readout.
    p.setFont(ZelvarFonts::themed(10));
    p.setPen(ZelvarColors::textPrimary());
    p.drawText(QRectF(width() - kReadout, 0, kReadout, h), Qt::AlignRight | Qt::AlignVCenter, display_);
}

void MasterSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !track().adjusted(-6, -8, 6, 8).contains(e->position())) return;
    dragging_ = true;
    emit gestureBegan();
    emit edited(valueAt(e->position().x()));
    update();
}

void MasterSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) emit edited(valueAt(e->position().x()));
}

void MasterSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    emit gestureEnded();
    update();
}

} // namespace zv
