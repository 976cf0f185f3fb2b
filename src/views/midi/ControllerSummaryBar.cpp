#include "views/midi/ControllerSummaryBar.h"

#include <QPainter>

#include "views/midi/GroupPalette.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont barFont() { return ZelvarFonts::themed(8, QFont::Bold, 1); }
} // namespace

ControllerSummaryBar::ControllerSummaryBar(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList ControllerSummaryBar::texts()
{
    return {QStringLiteral("56 KNOBS"), QStringLiteral("25 FADERS"), QStringLiteral("16 PADS"), QStringLiteral("32 BUTTONS"),
            QStringLiteral("ONE WAVE")};
}

QColor ControllerSummaryBar::color(int index) const
{
    switch (index) {
    case 0: return GroupPalette::colors()[1];
    case 1: return ZelvarColors::chrome();
    case 2: return QColor::fromRgbF(0.45f, 0.7f, 1.0f);
    case 3: return GroupPalette::colors()[3];
    default: return accent_;
    }
}

QSize ControllerSummaryBar::sizeHint() const
{
    return {400, int(std::ceil(QFontMetricsF(barFont()).height() + 20))};
}

QRectF ControllerSummaryBar::textRect(int index) const
{
    const QFontMetricsF fm(barFont());
    const QStringList t = texts();
    if (index == t.size() - 1) {
        const qreal w = fm.horizontalAdvance(t.back());
        return QRectF(width() - 20 - w, 10, w, fm.height());
    }
    qreal x = 20;
    for (int i = 0; i < index; ++i) x += fm.horizontalAdvance(t[i]) + 16;
    return QRectF(x, 10, fm.horizontalAdvance(t[index]), fm.height());
}

void ControllerSummaryBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0.06f, 0.06f, 0.07f));
    p.setFont(barFont());
    const QStringList t = texts();
    for (int i = 0; i < t.size(); ++i) {
        p.setPen(color(i));
        p.drawText(textRect(i).adjusted(-1, 0, 1, 0), Qt::AlignCenter, t[i]);
    }
}

} // namespace zv
