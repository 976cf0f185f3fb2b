#pragma once
// A blurred material behind modal content. There is no window compositor to look through, so
// the material is made from what lies beneath the widget in its own window: that scene is
// rendered once (when the widget is shown or resized, or the theme changes), blurred heavily
// and tinted with the material's colour, which leaves nothing of it legible, as a blurred
// desktop behind a window would.
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace zv {

class VisualEffectBlur : public QWidget {
    Q_OBJECT
public:
    enum class Material { hudWindow };
    enum class BlendingMode { behindWindow };

    VisualEffectBlur(Material material, BlendingMode blendingMode, QWidget* parent = nullptr);

    void setMaterial(Material m);
    void setBlendingMode(BlendingMode b);
    Material material() const { return material_; }
    BlendingMode blendingMode() const { return blendingMode_; }

    // Renders the scene beneath the widget again (the next paint shows it).
    void recapture();
    const QImage& backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QImage sceneBeneath() const;

    Material material_;
    BlendingMode blendingMode_;
    QImage backdrop_;
    // The backdrop scaled to the widget and tinted, at the device pixel ratio it was made for.
    QPixmap face_;
    bool stale_ = true;
    static inline int capturing_ = 0;
};

} // namespace zv
