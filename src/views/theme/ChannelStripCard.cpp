#include "views/theme/ChannelStripCard.h"

#include <QPainter>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/ShadowLayer.h"
#include "views/theme/ZelvarEffects.h"

namespace zv {

ChannelStripCard::ChannelStripCard(bool isMaster, QWidget* parent) : QWidget(parent), master_(isMaster) {
    setAttribute(Qt::WA_Hover);
    overlay_ = new DecorationOverlay(this, [this](QPainter& p, const QRectF& r) {
        ZelvarEffects::channelStripOverlay(p, r, hovered_, master_);
    });
    ShadowLayer::cast(
        this, [](QPainter& p, const QRectF& r) { ZelvarEffects::channelStripShadow(p, r); },
        ZelvarEffects::channelStripShadowReach());
}

void ChannelStripCard::setMaster(bool master) {
    if (master == master_) return;
    master_ = master;
    update();
    overlay_->update();
}

void ChannelStripCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ZelvarEffects::channelStripBackground(p, QRectF(rect()), master_);
}

void ChannelStripCard::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    overlay_->update();
    QWidget::enterEvent(e);
}

void ChannelStripCard::leaveEvent(QEvent* e) {
    hovered_ = false;
    overlay_->update();
    QWidget::leaveEvent(e);
}

} // namespace zv
