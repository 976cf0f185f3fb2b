#pragma once
// The compact editor of the polyphonic synthesizer in the main window's right-hand panel: one
// scrolling column of nine titled cards with the synth's status and power button, the latest
// MIDI event, two oscillator-shape pickers, eighteen sliders and the sub-octave stepper. Every
// control edits a field of the sidebar's own InstrumentPanelState; the sidebar observers carry
// each change to the poly-synth operations of EngineState. The view itself calls the engine
// only for the power button and for the push of all its values each time it is shown.
#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/polysynth/RiroDurevSidebarObservers.h"
#include "views/main/Binding.h"

class QVBoxLayout;

namespace zv {

class RiroDurevButton;
class RiroDurevSidebarCard;

// What the sidebar keeps between showings: its panel state, shared so that the engine can hold
// a weak reference to it. The main window keeps one for the life of its content.
struct RiroDurevSidebarModel {
    std::shared_ptr<InstrumentPanelState> state = std::make_shared<InstrumentPanelState>();
};

struct RiroDurevSidebarSnapshot {
    bool synthActive = false;
    std::optional<std::string> midiEvent;
    bool midiFlash = false;
    bool operator==(const RiroDurevSidebarSnapshot&) const = default;
};

class RiroDurevSidebarView : public StateView<RiroDurevSidebarSnapshot> {
    Q_OBJECT
public:
    using Trace = RiroDurevSidebarObservers::Trace;

    // A sidebar with a model of its own.
    explicit RiroDurevSidebarView(EngineState& engine, QWidget* parent = nullptr);
    // A sidebar on a model that outlives it (the main window keeps one). `trace` sees every
    // poly-synth call it makes.
    RiroDurevSidebarView(EngineState& engine, RiroDurevSidebarModel& model, Trace trace = {}, QWidget* parent = nullptr);
    ~RiroDurevSidebarView() override;

    static QColor accent();
    InstrumentPanelState& panelState() { return *panel_; }
    RiroDurevSidebarObservers& observers() { return observers_; }

    // The calls of the push made on showing, in order.
    static const std::vector<RiroDurevSidebarObservers::Call>& pushCalls();
    // The power button's action: switches the poly synth on, or off while it plays.
    void togglePower();

    static constexpr int margin = 10, cardSpacing = 12;

protected:
    RiroDurevSidebarSnapshot read(const EngineState& s) const override;
    void apply(const RiroDurevSidebarSnapshot& now, const RiroDurevSidebarSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    using S = InstrumentPanelState;
    using Format = QString (*)(float);

    void appear();
    void refresh();
    void onRefresh(QWidget* w, std::function<void()> f);

    // ---- builders -----------------------------------------------------------------------------
    // Two-way bindings to a field of the panel state: a write stores the value and announces it.
    template <class T>
    Binding<T> fieldBinding(T S::*field);
    Binding<float> binding(float S::*field);
    Binding<int64_t> intBinding(int64_t S::*field);
    RiroDurevSidebarCard* sidebarSection(const QString& title, const QString& icon, std::initializer_list<QWidget*> content);
    QWidget* sidebarSlider(const QString& label, const char* name, Binding<float> value, float lower, float upper,
                           Format format);
    QWidget* sidebarStepper(const QString& label, const char* name, Binding<int64_t> value, int64_t lower, int64_t upper);
    QWidget* slider(const QString& label, float S::*field, const char* name, float lower, float upper, Format format,
                    uint32_t learnId);

    // ---- cards --------------------------------------------------------------------------------
    QWidget* statusCard();
    QWidget* shapePicker(bool oscB);

    std::unique_ptr<RiroDurevSidebarModel> ownModel_;
    RiroDurevSidebarModel& model_;
    // The window may drop the model before its widgets; the panel state lives until the sidebar
    // has let go of it.
    std::shared_ptr<InstrumentPanelState> panel_;
    RiroDurevSidebarObservers observers_;
    int subscription_ = -1;
    struct Refresher {
        QPointer<QWidget> owner;
        std::function<void()> run;
    };
    std::vector<Refresher> refreshers_;
    QVBoxLayout* column_ = nullptr;
};

} // namespace zv
