#include "views/controls/TabStrip.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "views/theme/ZelvarFonts.h"

namespace zv {

TabStrip::TabStrip(const QStringList& labels, const Look& look, QWidget* parent)
    : QWidget(parent), labels_(labels), look_(look)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QFont TabStrip::tabFont(bool selected) const
{
    return ZelvarFonts::system(look_.fontSize, selected ? QFont::Bold : QFont::Medium, FontDesign::monospaced,
                               look_.letterSpacing);
}

void TabStrip::setSelected(int index)
{
    if (index == selected_) return;
    selected_ = index;
    update();
}

QSize TabStrip::sizeHint() const
{
    const QFontMetricsF fm(tabFont(true));
    return {int(labels_.size()) * 60, int(std::ceil(fm.height())) + 2 * look_.verticalInset};
}

QRectF TabStrip::tabRect(int index) const
{
    const qreal w = labels_.isEmpty() ? 0 : qreal(width()) / qreal(labels_.size());
    return {w * index, 0, w, qreal(height())};
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (look_.background.isValid()) p.fillRect(rect(), look_.background);
    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF r = tabRect(i);
        const bool sel = i == selected_;
        if (sel) {
            p.fillRect(r, look_.selectedFill);
            p.fillRect(QRectF(r.left(), r.bottom() - look_.barHeight, r.width(), look_.barHeight), look_.bar);
        }
        p.setFont(tabFont(sel));
        p.setPen(sel ? look_.selectedText : look_.text);
        p.drawText(r, Qt::AlignCenter, labels_[i]);
    }
}

void TabStrip::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || labels_.isEmpty()) return;
    const int i = int(e->position().x() / (qreal(width()) / qreal(labels_.size())));
    if (i >= 0 && i < labels_.size()) emit chosen(i);
}

} // namespace zv
