#include "views/waveform/FileLoadingView.h"

#include <QFontMetricsF>
#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

FileLoadingView::FileLoadingView(QWidget* parent) : QWidget(parent)
{
    spin_.setInterval(33);
    connect(&spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 12) % 360;
        update(QRect(width() / 2 - 12, height() / 2 - 40, 24, 24));
    });
}

void FileLoadingView::showEvent(QShowEvent*) { spin_.start(); }
void FileLoadingView::hideEvent(QHideEvent*) { spin_.stop(); }

void FileLoadingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgInset());
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = ZelvarFonts::themed(11, QFont::Medium);
    const double textH = QFontMetricsF(f).height();
    const double ring = 16, total = ring + 10 + textH;
    const double top = height() / 2.0 - total / 2;
    const QRectF box(width() / 2.0 - ring / 2, top, ring, ring);
    p.setPen(QPen(withOpacity(ZelvarColors::accentWarm(), 0.2), 2));
    p.drawEllipse(box);
    p.setPen(QPen(ZelvarColors::accentWarm(), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(box, -angle_ * 16, 100 * 16);
    p.setFont(f);
    p.setPen(ZelvarColors::metalLight());
    p.drawText(QRectF(0, top + ring + 10, width(), textH), Qt::AlignCenter, QString::fromUtf8("Decoding audio…"));
}

} // namespace zv
