#include "views/instruments/arp/shared/ArpHeader.h"

#include <QFontMetricsF>
#include <QPainter>

#include "views/controls/TempoStepper.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

ArpHeader::ArpHeader(const QString& title, const Look& look, bool tempo, QWidget* parent)
    : QWidget(parent), title_(title), look_(look)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (tempo) tempo_ = new TempoStepper({look.subtitle, look.title}, this);
}

QSize ArpHeader::sizeHint() const { return {320, 12 + 16 + 2 + 13 + 12}; }

void ArpHeader::setSubtitle(const QString& text)
{
    if (text == subtitle_) return;
    subtitle_ = text;
    update();
}

void ArpHeader::setBadges(std::vector<Badge> badges)
{
    if (badges == badges_) return;
    badges_ = std::move(badges);
    update();
}

void ArpHeader::resizeEvent(QResizeEvent*)
{
    if (tempo_) tempo_->move(width() - 16 - tempo_->width(), (height() - tempo_->height()) / 2);
}

void ArpHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (look_.background.isValid()) p.fillRect(rect(), look_.background);
    const QFont titleFont = ZelvarFonts::system(look_.titleSize, QFont::Black, FontDesign::monospaced, 2);
    const QFontMetricsF tm(titleFont);
    qreal x = 16;
    const qreal titleTop = 12;
    const qreal titleH = tm.height();
    p.setFont(titleFont);
    p.setPen(look_.title);
    p.drawText(QPointF(x, titleTop + tm.ascent()), title_);
    x += tm.horizontalAdvance(title_) + 6;
    const QFont badgeFont = ZelvarFonts::system(7, QFont::Bold, FontDesign::monospaced);
    const QFontMetricsF bm(badgeFont);
    p.setFont(badgeFont);
    for (const Badge& b : badges_) {
        const QRectF r(x, titleTop + (titleH - bm.height() - 2) / 2, bm.horizontalAdvance(b.text) + 8, bm.height() + 2);
        p.fillPath(continuousRoundedRect(r, 2), b.fill);
        p.setPen(b.color);
        p.drawText(r, Qt::AlignCenter, b.text);
        x = r.right() + 6;
    }
    const QFont subFont = ZelvarFonts::system(look_.subtitleSize, QFont::Medium, FontDesign::monospaced);
    p.setFont(subFont);
    p.setPen(look_.subtitle);
    const QFontMetricsF sm(subFont);
    const qreal right = tempo_ ? tempo_->x() - 12 : width() - 16;
    p.drawText(QPointF(16, titleTop + titleH + 2 + sm.ascent()), sm.elidedText(subtitle_, Qt::ElideRight, right - 16));
}

} // namespace zv
