#pragma once
// The multi-engine instrument editor of the right-hand panel (tab "instrument"): a header with
// the record-arm and MPE switches, the engine-mode selector, the section of the current engine
// mode, then the arpeggiator, effect chain, filter, both envelopes, LFO, voice settings and the
// preset browser. Controls write fields of the panel's InstrumentPanelState; its observers send
// the changes to the engine while the panel is shown. Controls the engine cannot play are shown
// disabled with a tool tip that says so.
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/panel/InstrumentPanelObservers.h"
#include "views/instruments/panel/InstrumentPanelState.h"

class QBoxLayout;
class QVBoxLayout;
class QLabel;

namespace zv {

class MenuPicker;
class ParamKnobView;
class PanelChoiceButton;
class ToggleButton;

struct InstrumentPanelSnapshot {
    bool armed = false;
    uint32_t mpeVoices = 0;
    std::string loadedSample;
    bool operator==(const InstrumentPanelSnapshot&) const = default;
};

class InstrumentPanelView : public StateView<InstrumentPanelSnapshot> {
    Q_OBJECT
public:
    // A panel with a state object of its own.
    explicit InstrumentPanelView(EngineState& engine, QWidget* parent = nullptr);
    // A panel editing a state object that outlives it (the main window keeps one).
    InstrumentPanelView(EngineState& engine, InstrumentPanelState& state, QWidget* parent = nullptr);
    ~InstrumentPanelView() override;

    InstrumentPanelState& panelState() { return state_; }
    InstrumentPanelObservers& observers() { return observers_; }
    // Asks the engine to load a sample file into the arcade player (what the open panel does).
    void loadArcadeSample(const QString& path);

    static const QString notAvailable;

protected:
    InstrumentPanelSnapshot read(const EngineState& s) const override;
    void apply(const InstrumentPanelSnapshot& now, const InstrumentPanelSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    using S = InstrumentPanelState;

    void build();
    void refresh();
    // Writes a field and announces the change.
    template <class T>
    void write(T S::*field, T value)
    {
        state_.*field = value;
        state_.announce();
    }

    // ---- control builders: each control is bound to one field and refreshed from it --------
    ParamKnobView* knob(const char* name, const QString& label, float S::*field, float lower, float upper, const QString& unit,
                        std::function<float(float)> store = {});
    ToggleButton* toggle(const char* name, bool S::*field, const QString& label = QString());
    template <class E>
    MenuPicker* menu(const char* name, E S::*field);
    template <class E>
    QWidget* choiceRow(E S::*field, const char* fieldName, int spacing, const QColor& (*selected)(),
                       QFont::Weight weight, qreal verticalPadding, qreal fontSize = 9);
    QWidget* numberRow(int64_t S::*field, const char* fieldName, const std::vector<int64_t>& values, QSize size,
                       const QColor& (*selected)(), QColor selectedText, bool chrome);
    QWidget* captioned(const QString& caption, QWidget* control);
    QWidget* row(std::initializer_list<QWidget*> items, int spacing = 8);
    QWidget* headerRow(QWidget* title, QWidget* trailing);
    void visibleWhen(QWidget* w, std::function<bool()> condition);
    static void unavailable(QWidget* w, const QString& why);

    // ---- sections ----------------------------------------------------------------------------
    QWidget* headerSection();
    QWidget* engineSelector();
    QWidget* engineParamsSection();
    QWidget* wavetableParams();
    QWidget* samplerParams();
    QWidget* arcadeParams();
    QWidget* aiParams();
    QWidget* modularParams();
    QWidget* arpeggiatorSection();
    QWidget* fxChainSection();
    QWidget* filterSection();
    QWidget* envelopeSection(const QString& title, float S::*a, float S::*d, float S::*s, float S::*r);
    QWidget* lfoSection();
    QWidget* voiceSettingsSection();
    QWidget* presetBrowser();

    void openArcadeSamplePicker();

    std::unique_ptr<InstrumentPanelState> ownState_;
    InstrumentPanelState& state_;
    InstrumentPanelObservers observers_;
    int subscription_ = -1;
    std::vector<std::function<void()>> refreshers_;
    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> recordButton_, mpeButton_;
};

} // namespace zv
