#include "views/theme/VisualEffectBlur.h"

#include <QPainter>
#include <QShowEvent>

#include <cmath>

#include "views/theme/Shadows.h"
#include "views/theme/ThemeManager.h"

namespace zv {

namespace {

// The material's tint over the blurred scene, and how far the scene is blurred.
QColor tintOf(VisualEffectBlur::Material) { return QColor::fromRgbF(0.11f, 0.11f, 0.12f, 0.78f); }
constexpr qreal kBlurRadius = 40; // points
constexpr int kDownscale = 4;

} // namespace

VisualEffectBlur::VisualEffectBlur(Material material, BlendingMode blendingMode, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&ThemeManager::shared(), &ThemeManager::activePaletteChanged, this, [this] { recapture(); });
}

void VisualEffectBlur::setMaterial(Material m) {
    material_ = m;
    face_ = QPixmap();
    update();
}

void VisualEffectBlur::setBlendingMode(BlendingMode b) {
    blendingMode_ = b;
    update();
}

void VisualEffectBlur::recapture() {
    stale_ = true;
    update();
}

void VisualEffectBlur::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    recapture();
}

void VisualEffectBlur::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    recapture();
}

QImage VisualEffectBlur::sceneBeneath() const {
    // Everything beneath this widget in its window, bottom-up: at each level of its ancestry the
    // ancestor's own surface and the siblings stacked below the branch that leads here.
    const qreal dpr = devicePixelRatioF();
    QImage scene((size() * dpr), QImage::Format_ARGB32_Premultiplied);
    scene.setDevicePixelRatio(dpr);
    scene.fill(Qt::black);
    QPainter p(&scene);
    ++capturing_;
    std::vector<const QWidget*> chain;
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
    for (size_t level = chain.size(); level-- > 1;) {
        const QWidget* ancestor = chain[level];
        const QWidget* branch = chain[level - 1];
        const QPoint at = ancestor->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
        const_cast<QWidget*>(ancestor)->render(&p, at, QRegion(), QWidget::DrawWindowBackground);
        for (QObject* o : ancestor->children()) {
            if (o == branch) break;
            auto* sibling = qobject_cast<QWidget*>(o);
            if (!sibling || !sibling->isVisible() || sibling->isWindow()) continue;
            sibling->render(&p, at + sibling->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    --capturing_;
    return scene;
}

void VisualEffectBlur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (capturing_) return; // not part of the scene beneath itself
    if (stale_ && width() > 0 && height() > 0) {
        stale_ = false;
        const QImage scene = sceneBeneath();
        // Blur at a quarter of the size, with the edges repeated outwards so that they keep
        // their colour.
        const QSize small((scene.size() / kDownscale).expandedTo(QSize(1, 1)));
        const QImage reduced = scene.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const qreal sigma = kBlurRadius / 2 * devicePixelRatioF() / kDownscale;
        const int pad = int(std::ceil(3 * sigma));
        QImage padded(small + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter pp(&padded);
            pp.drawImage(QRect(0, 0, padded.width(), padded.height()), reduced); // edges, stretched
            pp.drawImage(QPoint(pad, pad), reduced);
        }
        shadows::blurImage(padded, sigma);
        backdrop_ = padded.copy(pad, pad, small.width(), small.height());
        face_ = QPixmap();
    }
    // Scaling the backdrop up is the costly part: done once per backdrop, size and scale (the
    // scale of the device painted on, checked at each paint).
    const qreal dpr = p.device()->devicePixelRatioF();
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (face_.isNull() || face_.size() != device || face_.devicePixelRatio() != dpr) {
        face_ = QPixmap(device);
        face_.setDevicePixelRatio(dpr);
        QPainter fp(&face_);
        fp.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!backdrop_.isNull()) fp.drawImage(QRectF(rect()), backdrop_);
        else fp.fillRect(rect(), Qt::black);
        fp.fillRect(rect(), tintOf(material_));
    }
    p.drawPixmap(0, 0, face_);
}

} // namespace zv
