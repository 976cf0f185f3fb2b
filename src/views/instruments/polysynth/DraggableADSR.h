#pragma once
// The drawn envelope of the poly-synth editor: attack, decay, a fixed 0.3-second sustain plateau
// and release across the width, with handles at the attack peak, the end of the decay and the
// end of the release. A press anywhere takes the nearest handle; dragging right lengthens its
// time (0.35 of the plot width adds 2 s of attack or 5 s of release, 0.3 adds 2 s of decay) and
// dragging the decay handle up raises the sustain (the plot height is the whole range). Values
// come from where the drag began plus the whole translation. It owns no value: it emits edited().
#include <QColor>
#include <QWidget>

#include <array>
#include <optional>

namespace zv {

class DraggableADSR : public QWidget {
    Q_OBJECT
public:
    struct Values {
        float attack = 0.005f, decay = 0.3f, sustain = 0.6f, release = 0.3f;
        bool operator==(const Values&) const = default;
    };

    explicit DraggableADSR(QColor color, QWidget* parent = nullptr);

    void setValues(Values v);
    Values values() const { return v_; }
    std::optional<int> activeHandle() const { return active_; }

    // P0 (start) to P4 (end of release) for a size.
    std::array<QPointF, 5> points(QSizeF size) const;
    // The values a drag of handle h by (dx, dy) reaches from `start`.
    static Values dragged(const Values& start, int handle, QPointF translation, QSizeF size);

    QSize sizeHint() const override { return QSize(160, 70); }
    QSize minimumSizeHint() const override { return QSize(60, 40); }

signals:
    void edited(zv::DraggableADSR::Values values);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QColor color_;
    Values v_, start_;
    bool pressed_ = false;
    QPointF pressAt_;
    std::optional<int> active_;
};

} // namespace zv
