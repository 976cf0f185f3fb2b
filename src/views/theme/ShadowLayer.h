#pragma once
// Shadows and glows that reach beyond a widget's own rectangle. A widget cannot paint outside
// itself, so its parent paints them: the layer lets the parent paint its own content, then
// paints the shadows of the casting children over it, before the children paint themselves.
// One layer per parent, created on first use; casters register themselves.
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace zv {

class ShadowLayer : public QObject {
    Q_OBJECT
public:
    // Paints `caster`'s shadows in its parent's coordinates; `rect` is the caster's geometry.
    using Painter = std::function<void(QPainter&, const QRectF& rect)>;

    // Registers `caster` (for its life, across reparenting). `reach`: how far its shadows
    // extend beyond its rectangle.
    static void cast(QWidget* caster, Painter paint, QMarginsF reach);
    // Repaints the area of `caster`'s shadows after its look changed.
    static void refresh(QWidget* caster);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Caster {
        QPointer<QWidget> widget;
        Painter paint;
        QMarginsF reach;
    };
    explicit ShadowLayer(QWidget* host);
    static ShadowLayer* layerOf(QWidget* host);
    void add(Caster c);
    void remove(QWidget* caster);
    void paintShadows(QWidget* host, const QRegion& region);
    Caster* find(QWidget* caster);

    std::vector<Caster> casters_;
    bool painting_ = false;
};

} // namespace zv
