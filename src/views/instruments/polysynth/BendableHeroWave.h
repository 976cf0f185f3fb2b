#pragma once
// The hero wave of the poly-synth editor: the oscillator mix as it sounds in a four-note chord
// (a thin curve per voice, a thick average, a dashed unbent ghost once bent), two cycles across
// the width, bent by 128 points that span one cycle, with the engine's scope drawn on top.
// Dragging up or down moves the points near the pointer by the chosen kernel, always from the
// points as they were when the drag began; a double click clears every bend. It owns no value:
// it emits bendChanged with the new points after every change, and dragStarted / dragEnded.
#include <QColor>
#include <QPainterPath>

#include <optional>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/polysynth/BendAlgo.h"

namespace zv {

class BendableHeroWave : public StateView<std::vector<float>> {
    Q_OBJECT
public:
    // What the display mixes: shape positions 0...3 (a fraction blends two shapes) and levels.
    struct Mix {
        double oscAIdx = 3, oscBIdx = 3;
        bool oscBOn = true;
        float aLevel = 0.8f, bLevel = 0.3f;
        bool subOn = false;
        float subLvl = 0.5f;
        bool operator==(const Mix&) const = default;
    };
    static constexpr int kPoints = 128;
    static constexpr double voiceRatios[4] = {1.0, 1.2599, 1.4983, 1.8877};
    static QColor voiceColor(int voice);

    BendableHeroWave(EngineState& engine, QColor color, QWidget* parent = nullptr);

    void setMix(const Mix& mix);
    void setBendPoints(const std::vector<float>& points);
    void setAlgo(BendAlgo algo) { algo_ = algo; }
    const std::vector<float>& bendPoints() const { return points_; }
    bool isDragging() const { return dragging_; }
    const std::vector<float>& scope() const { return snapshot(); }

    // The unbent mix at phase t (0 ≤ t < 1).
    static double baseSample(const Mix& mix, double t);
    // The bend at phase t, interpolated in the points; the table holds its last value, no wrap.
    static float lerpBend(double t, const std::vector<float>& bp);
    // Whether any point is further than 0.01 from zero.
    static bool isBent(const std::vector<float>& bp);
    // The points a drag makes: `start` moved by the kernel around the pointer's phase, by
    // −1.5 × the drag's total vertical movement over the height; none for an empty size.
    static std::optional<std::vector<float>> applyBend(const std::vector<float>& start, BendAlgo algo, qreal x,
                                                       qreal translationY, QSizeF size);
    // The scope's mean of both channels on the wave's scale; none below two samples or when
    // every frame is within 0.001 of silence.
    static std::optional<QPainterPath> scopePath(const std::vector<float>& scope, QSizeF size);
    static void drawWave(QPainter& p, QSizeF size, const Mix& mix, const std::vector<float>& bp,
                         const std::vector<float>& scope, const QColor& color);

    QSize sizeHint() const override { return QSize(400, 160); }
    QSize minimumSizeHint() const override { return QSize(60, 160); }

signals:
    void bendChanged(const std::vector<float>& points);
    void dragStarted();
    void dragEnded();

protected:
    std::vector<float> read(const EngineState& s) const override { return s.displayScopeData(); }
    void apply(const std::vector<float>&, const std::vector<float>&) override { update(); }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void change(QPointF at);

    QColor color_;
    Mix mix_;
    BendAlgo algo_ = BendAlgo::smooth;
    std::vector<float> points_ = std::vector<float>(kPoints, 0.0f);
    // The gesture: pressed, moved at least a point (a drag), where it began, the points then.
    bool pressed_ = false, dragging_ = false;
    QPointF pressAt_;
    std::vector<float> startBend_ = std::vector<float>(kPoints, 0.0f);
};

} // namespace zv
