#include "views/mixer/MixerHeader.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "views/controls/GainText.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont titleFont() { return ZelvarFonts::themed(13, QFont::Bold, 2); }
QFont badgeFont() { return ZelvarFonts::themed(9, QFont::DemiBold, 1); }
QFont sideFont() { return ZelvarFonts::themed(8, QFont::Bold); }
QFont peakFont() { return ZelvarFonts::themed(9, QFont::Medium); }
} // namespace

MixerHeader::MixerHeader(QWidget* parent) : QWidget(parent), left_(linearToDb(0)), right_(linearToDb(0)) {}

QSize MixerHeader::sizeHint() const
{
    const qreal h = std::max(QFontMetricsF(titleFont()).height(), QFontMetricsF(peakFont()).height() + 8);
    return {480, int(std::ceil(h + 16))};
}

void MixerHeader::setChannelCount(int count)
{
    if (count == channels_) return;
    channels_ = count;
    update();
}

void MixerHeader::setPeaks(float left, float right)
{
    const QString l = linearToDb(left), r = linearToDb(right);
    if (l == left_ && r == right_) return;
    left_ = l;
    right_ = r;
    update(peakRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

QString MixerHeader::badgeText() const { return QString::number(channels_) + QStringLiteral(" CH"); }

QRectF MixerHeader::badgeRect() const
{
    const qreal titleW = QFontMetricsF(titleFont()).horizontalAdvance(QStringLiteral("MIXER"));
    const QFontMetricsF fm(badgeFont());
    const qreal w = fm.horizontalAdvance(badgeText()) + 12, h = fm.height() + 4;
    return {14 + titleW + 16, (height() - h) / 2, w, h};
}

QRectF MixerHeader::peakRect() const
{
    const QFontMetricsF side(sideFont());
    const qreal w = 10 + side.horizontalAdvance(QStringLiteral("L")) + 8 + 60 + 8 + side.horizontalAdvance(QStringLiteral("R")) + 8 + 60 + 10;
    const qreal h = QFontMetricsF(peakFont()).height() + 8;
    return {width() - 14 - w, (height() - h) / 2, w, h};
}

void MixerHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    ZelvarEffects::panelHeaderBackground(p, r);
    // Title with its glow.
    const QFont tf = titleFont();
    const QFontMetricsF tm(tf);
    const QRectF title(14, (r.height() - tm.height()) / 2, tm.horizontalAdvance(QStringLiteral("MIXER")) + 2, tm.height());
    QColor glow = titleColor();
    glow.setAlphaF(0.3f);
    shadows::paintOuter(p, title, 2, glow, 8);
    p.setFont(tf);
    p.setPen(titleColor());
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MIXER"));
    // Channel badge.
    const QRectF badge = badgeRect();
    p.fillPath(continuousRoundedRect(badge, 3), ZelvarColors::bgInset());
    p.setPen(QPen(ZelvarColors::metalDark(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 3));
    p.setFont(badgeFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(badge, Qt::AlignCenter, badgeText());
    // Peaks.
    const QRectF plate = peakRect();
    if (plate.left() > badge.right() + 16) {
        p.fillPath(continuousRoundedRect(plate, 4), ZelvarColors::lcdBg());
        p.setPen(QPen(ZelvarColors::lcdBorder(), 1));
        p.drawPath(continuousRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 4));
        const QFontMetricsF side(sideFont());
        qreal x = plate.left() + 10;
        const QRectF row(0, plate.top() + 4, 0, plate.height() - 8);
        for (const auto& [label, value] : {std::pair{QStringLiteral("L"), left_}, std::pair{QStringLiteral("R"), right_}}) {
            const qreal lw = side.horizontalAdvance(label);
            p.setFont(sideFont());
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(x, row.top(), lw, row.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
            x += lw + 8;
            p.setFont(peakFont());
            p.setPen(ZelvarColors::lcdText());
            p.drawText(QRectF(x, row.top(), 60, row.height()), Qt::AlignRight | Qt::AlignVCenter, value);
            x += 60 + 8;
        }
    }
    ZelvarEffects::panelHeaderOverlay(p, r);
}

} // namespace zv
