#pragma once
// The engine routing inspector: which audio paths are live, the signal flow, the current
// instrument's chain link by link with a fix for each broken link, the instruments, mixer slots,
// DSP host and MIDI, and the engine states that contradict each other. Everything is read from
// EngineState at each change; every control calls one engine-state operation.
#include <QPointer>

#include "state/RoutingFacts.h"
#include "views/StateView.h"
#include "views/routing/RoutingSections.h"
#include "views/routing/VCPURegistryView.h"

class QScrollArea;

namespace zv {

class RoutingCanvas;

class AudioRoutingView : public StateView<RoutingFacts> {
    Q_OBJECT
public:
    explicit AudioRoutingView(EngineState& engine, QWidget* parent = nullptr);

    const RoutingFacts& facts() const { return facts_; }
    const RoutingViewState& viewState() const { return vs_; }

    RoutingCanvas* headerBar() const { return header_; }
    RoutingCanvas* body() const { return body_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The register-convention sheet while it is presented.
    VCPURegistryView* registerSheet() const { return sheet_; }

    // Reads the engine again and redraws (after an action of the panel's own).
    void refresh();

protected:
    RoutingFacts read(const EngineState& es) const override;
    void apply(const RoutingFacts& now, const RoutingFacts& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    void syncSheet();

    RoutingFacts facts_;
    RoutingViewState vs_;
    RoutingCanvas* header_;
    RoutingCanvas* body_;
    QScrollArea* scroll_;
    QPointer<VCPURegistryView> sheet_;
    QPointer<QWidget> scrim_;
};

} // namespace zv
