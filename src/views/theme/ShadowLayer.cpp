#include "views/theme/ShadowLayer.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace zv {

namespace {

// Watches one caster and keeps it registered with the layer of whatever parent it has.
class CasterWatch : public QObject {
public:
    CasterWatch(QWidget* caster, ShadowLayer::Painter paint, QMarginsF reach)
        : QObject(caster), paint_(std::move(paint)), reach_(reach), caster_(caster) {
        setObjectName(name());
        caster->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("zv_shadow_caster"); }
    // The watch of a caster, if it has one.
    static CasterWatch* of(QWidget* caster) {
        return static_cast<CasterWatch*>(caster->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }
    ShadowLayer::Painter paint_;
    QMarginsF reach_;
    QPointer<QWidget> host_;

    QRect area() const {
        return caster_->geometry().toRectF().marginsAdded(reach_).toAlignedRect();
    }
    void repaintHost(const QRect& r) const {
        if (host_) host_->update(r);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* caster_;
    QRect last_;
    friend class zv::ShadowLayer;
};

} // namespace

ShadowLayer::ShadowLayer(QWidget* host) : QObject(host) {
    setObjectName(QStringLiteral("zv_shadow_layer"));
    host->installEventFilter(this);
}

ShadowLayer* ShadowLayer::layerOf(QWidget* host) {
    if (!host) return nullptr;
    auto* layer = host->findChild<ShadowLayer*>(QStringLiteral("zv_shadow_layer"), Qt::FindDirectChildrenOnly);
    return layer ? layer : new ShadowLayer(host);
}

ShadowLayer::Caster* ShadowLayer::find(QWidget* caster) {
    auto it = std::find_if(casters_.begin(), casters_.end(), [&](const Caster& c) { return c.widget == caster; });
    return it == casters_.end() ? nullptr : &*it;
}

void ShadowLayer::add(Caster c) {
    if (Caster* known = find(c.widget)) {
        *known = std::move(c);
    } else {
        casters_.push_back(std::move(c));
    }
}

void ShadowLayer::remove(QWidget* caster) {
    std::erase_if(casters_, [&](const Caster& c) { return !c.widget || c.widget == caster; });
}

void ShadowLayer::cast(QWidget* caster, Painter paint, QMarginsF reach) {
    auto* watch = CasterWatch::of(caster);
    if (!watch) {
        watch = new CasterWatch(caster, paint, reach);
    } else {
        watch->paint_ = paint;
        watch->reach_ = reach;
    }
    watch->host_ = caster->parentWidget();
    if (ShadowLayer* layer = layerOf(watch->host_)) layer->add({caster, std::move(paint), reach});
    refresh(caster);
}

void ShadowLayer::refresh(QWidget* caster) {
    auto* watch = CasterWatch::of(caster);
    if (watch && caster->isVisible()) watch->repaintHost(watch->area());
}

bool CasterWatch::eventFilter(QObject* watched, QEvent* e) {
    if (watched != caster_) return false;
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        // The old and the new area of the shadows both change.
        repaintHost(last_);
        last_ = area();
        if (e->type() != QEvent::Hide) repaintHost(last_);
        break;
    }
    case QEvent::ParentAboutToChange:
        repaintHost(last_);
        break;
    case QEvent::ParentChange:
        ShadowLayer::cast(caster_, paint_, reach_);
        break;
    default: break;
    }
    return false;
}

bool ShadowLayer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || painting_) return false;
    auto* host = static_cast<QWidget*>(watched);
    std::erase_if(casters_, [&](const Caster& c) { return !c.widget || c.widget->parentWidget() != host; });
    if (casters_.empty()) return false;
    // The host paints itself first; the shadows go over its content and under its children.
    painting_ = true;
    static_cast<QObject*>(host)->event(event);
    painting_ = false;
    paintShadows(host, static_cast<QPaintEvent*>(event)->region());
    return true;
}

void ShadowLayer::paintShadows(QWidget* host, const QRegion& region) {
    QPainter p(host);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRegion(region);
    for (const Caster& c : casters_) {
        if (!c.widget || !c.widget->isVisibleTo(host)) continue;
        const QRectF g = c.widget->geometry().toRectF();
        if (!region.intersects(g.marginsAdded(c.reach).toAlignedRect())) continue;
        p.save();
        c.paint(p, g);
        p.restore();
    }
}

} // namespace zv
