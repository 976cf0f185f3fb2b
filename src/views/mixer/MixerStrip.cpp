#include "views/mixer/MixerStrip.h"

#include <QPainter>

#include "views/theme/EasedFlag.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"

namespace zv {

MixerStrip::MixerStrip(int width, bool isMaster, QWidget* parent)
    : QWidget(parent), body_(new QVBoxLayout(this)), master_(isMaster)
{
    // Hovering changes only the outline: each step of the fade repaints the band along the
    // edges, which the controls (inside the margins) do not reach.
    hover_ = new EasedFlag(this, 150, [this] {
        const QRect r = rect();
        update(QRegion(r) - QRegion(r.adjusted(3, 3, -3, -3)));
    });
    setFixedWidth(width);
    body_->setContentsMargins(5, 8, 5, 6);
    body_->setSpacing(4);
    body_->setAlignment(Qt::AlignHCenter);
}

bool MixerStrip::isHovered() const { return hover_->isOn(); }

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
    ZelvarEffects::channelStripOverlay(p, r, hover_->amount(), master_);
    if (edgeBar_) p.fillRect(QRectF(0, 0, 2, r.height()), ZelvarColors::accentPrimary());
}

void MixerStrip::enterEvent(QEnterEvent* e)
{
    hover_->set(true);
    QWidget::enterEvent(e);
}

void MixerStrip::leaveEvent(QEvent* e)
{
    hover_->set(false);
    QWidget::leaveEvent(e);
}

} // namespace zv
