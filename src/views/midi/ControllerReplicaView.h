#pragma once
// The family of on-screen controller replicas: a header with the product and maker captions
// over a rounded device body holding rows of eight knobs, faders, buttons or pads. Knobs and
// faders show and edit the shared ControllerState: a drag stores the value there first, then
// reports (parameter id, value) to the embedding panel. Buttons and pads only mirror its flags.
#include <QColor>
#include <QSize>

#include <array>
#include <functional>
#include <vector>

#include "state/FeatureTypes.h"
#include "views/StateView.h"

namespace zv {

class ControllerPad;
class InteractiveFader;
class InteractiveKnob;

// What one replica is made of.
struct ReplicaLayout {
    enum class RowKind { knobs, faders, upperPads, lowerPads, gap };
    struct Row {
        RowKind kind;
        int value = 0; // the knob row, or a gap's height
    };
    using Labels = std::array<const char*, 8>;
    using Flags = std::array<bool, 8> ControllerState::*;

    const char* product;
    const char* maker;
    QColor accent;
    QColor surface;
    int padding;
    qreal radius;
    int cellWidth;
    int cellSpacing;
    std::vector<Row> rows;
    std::function<QColor(int row)> knobColor;
    float& (*knob)(ControllerState&, int row, int column);
    int (*knobId)(int row, int column);
    QSize faderSize;
    float& (*fader)(ControllerState&, int column);
    int (*faderId)(int column);
    QSize padSize;
    bool launchkeyPads;
    Flags upperFlags;
    Labels upperLabels;
    QColor upperColor;
    Flags lowerFlags;
    Labels lowerLabels;
    QColor lowerColor;

    // Eight cells, seven spacings and the padding on both sides.
    int bodyWidth() const { return 8 * cellWidth + 7 * cellSpacing + 2 * padding; }
};

class ControllerReplicaView : public StateView<ControllerState> {
public:
    using ParamChange = std::function<void(int id, float value)>;

    ControllerReplicaView(EngineState& state, const ReplicaLayout& design, ParamChange onParamChange,
                          QWidget* parent = nullptr);

    const ReplicaLayout& design() const { return layout_; }
    // "P" and the id for ids without a caption.
    static QString caption(int id);
    // The device body's rectangle.
    QRectF body() const;

    // The controls, row by row and left to right.
    const std::vector<InteractiveKnob*>& knobs() const { return knobs_; }
    const std::vector<InteractiveFader*>& faders() const { return faders_; }
    const std::vector<ControllerPad*>& upperPads() const { return upper_; }
    const std::vector<ControllerPad*>& lowerPads() const { return lower_; }

protected:
    ControllerState read(const EngineState& s) const override;
    void apply(const ControllerState& now, const ControllerState& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    qreal headerHeight() const;
    // Stores v in the element `element` selects, then reports it.
    void edit(const std::function<float&(ControllerState&)>& element, int id, float v);

    const ReplicaLayout& layout_;
    ParamChange onParamChange_;
    std::vector<InteractiveKnob*> knobs_;
    std::vector<std::pair<int, int>> knobCells_;
    std::vector<InteractiveFader*> faders_;
    std::vector<ControllerPad*> upper_, lower_;
};

} // namespace zv
