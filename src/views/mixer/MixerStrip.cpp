#include "views/mixer/MixerStrip.h"

#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"

namespace zv {

MixerStrip::MixerStrip(int width, bool isMaster, QWidget* parent)
    : QWidget(parent), body_(new QVBoxLayout(this)), master_(isMaster)
{
    setFixedWidth(width);
    body_->setContentsMargins(5, 8, 5, 6);
    body_->setSpacing(4);
    body_->setAlignment(Qt::AlignHCenter);
}

void MixerStrip::setEdgeBar(bool on)
{
    if (on == edgeBar_) return;
    edgeBar_ = on;
    update();
}

QHBoxLayout* MixerStrip::addRow(std::initializer_list<QWidget*> widgets, int spacing, int height)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    for (QWidget* w : widgets) {
        if (height > 0) w->setFixedHeight(height);
        row->addWidget(w);
    }
    row->addStretch(1);
    body_->addLayout(row);
    return row;
}

void MixerStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    ZelvarEffects::channelStripBackground(p, r, master_);
    ZelvarEffects::channelStripOverlay(p, r, hovered_, master_);
    if (edgeBar_) p.fillRect(QRectF(0, 0, 2, r.height()), ZelvarColors::accentPrimary());
}

void MixerStrip::enterEvent(QEnterEvent* e)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(e);
}

void MixerStrip::leaveEvent(QEvent* e)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(e);
}

} // namespace zv
