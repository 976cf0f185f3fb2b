#pragma once
// The controller instrument's panel: a header with the instrument's cutoff and gain and the two
// current choices, a waveform display of what the engine plays, the three playable controller
// replicas (every drag goes to EngineState::routeCC), the partition and wave-constructor
// selectors and a summary of the control surface. The two choices are the panel's own.
#include "views/StateView.h"
#include "views/midi/PartitionMode.h"
#include "views/midi/WaveConstructor.h"

class QVBoxLayout;

namespace zv {

class AKAILayoutView;
class TabIconCanvas;
class ControllerScope;
class LCXLLayoutView;
class LaunchkeyFullView;
class PartitionPanel;
class WaveConstructorPanel;

struct ControllerViewSnapshot {
    float cutoff = 0;
    float gain = 0;
    bool operator==(const ControllerViewSnapshot&) const = default;
};

class ControllerView : public StateView<ControllerViewSnapshot> {
public:
    static const QColor accentColor;

    explicit ControllerView(EngineState& state, QWidget* parent = nullptr);

    PartitionMode selectedPartition() const { return partition_; }
    WaveConstructor selectedConstructor() const { return constructor_; }
    // The header's texts, as shown.
    QString cutoffText() const;
    QString gainText() const;
    QRectF headerRect() const;
    QRectF constructorBadgeRect() const;
    QRectF partitionBadgeRect() const;

    AKAILayoutView* akai() const { return akai_; }
    LaunchkeyFullView* launchkey() const { return launchkey_; }
    LCXLLayoutView* lcxl() const { return lcxl_; }
    PartitionPanel* partitionPanel() const { return partitionPanel_; }
    WaveConstructorPanel* constructorPanel() const { return constructorPanel_; }
    ControllerScope* scope() const { return scope_; }

protected:
    ControllerViewSnapshot read(const EngineState& s) const override;
    void apply(const ControllerViewSnapshot& now, const ControllerViewSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    qreal headerHeight() const;
    void place();

    PartitionMode partition_ = PartitionMode::mono;
    WaveConstructor constructor_ = WaveConstructor::waveShaper;
    QVBoxLayout* root_;
    TabIconCanvas* icon_;
    ControllerScope* scope_;
    AKAILayoutView* akai_;
    LaunchkeyFullView* launchkey_;
    LCXLLayoutView* lcxl_;
    PartitionPanel* partitionPanel_;
    WaveConstructorPanel* constructorPanel_;
};

} // namespace zv
