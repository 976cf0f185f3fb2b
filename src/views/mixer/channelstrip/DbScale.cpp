#include "views/mixer/channelstrip/DbScale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

const std::array<DbScale::Mark, 6>& DbScale::marks()
{
    static const std::array<Mark, 6> list{{{"+6", 1.0}, {"0", 0.79}, {"-6", 0.5}, {"-12", 0.25}, {"-24", 0.063}, {"-inf", 0.0}}};
    return list;
}

DbScale::DbScale(QWidget* parent) : QWidget(parent) {}

void DbScale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFont font = ZelvarFonts::themed(7, QFont::Medium);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const qreal w = width(), h = height();
    for (const Mark& m : marks()) {
        const QString label = QString::fromLatin1(m.label);
        const qreal tw = fm.horizontalAdvance(label);
        const qreal total = tw + 2 + 4;
        const qreal left = w / 2 - total / 2;
        // Keep the end marks inside the widget.
        const qreal y = std::clamp(markY(m.position, h), fm.height() / 2, h - fm.height() / 2);
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(left, y - fm.height() / 2, tw, fm.height()), Qt::AlignCenter, label);
        p.fillRect(QRectF(left + tw + 2, y - 0.5, 4, 1), ZelvarColors::metalDark());
    }
}

} // namespace zv
