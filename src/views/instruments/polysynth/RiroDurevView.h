#pragma once
// The full editor of the polyphonic synthesizer (the window's full-width "rirodurev" tab): the
// top bar over one of three layouts (a grid of every panel, or one panel at a time under
// vertical or horizontal tabs). Controls write the editor's InstrumentPanelState or its own
// settings; the observers forward each change to the poly-synth operations of EngineState.
// Each time the editor is shown it links the panel state and the engine, brings up the chosen
// engine path and pushes the envelope, filter and both oscillator shapes.
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/polysynth/RiroDurevEditorModel.h"
#include "views/instruments/polysynth/RiroDurevObservers.h"

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zv {

class BendableHeroWave;
class BendableWave;
class ParamKnobView;
class RiroDurevButton;

struct RiroDurevSnapshot {
    bool synthActive = false;
    InstrumentMode::Case mode = InstrumentMode::Case::none; // the controller legend's map
    VuzuVedaMaterial material = VuzuVedaMaterial::string;
    bool operator==(const RiroDurevSnapshot&) const = default;
};

class RiroDurevView : public StateView<RiroDurevSnapshot> {
    Q_OBJECT
public:
    using PanelTab = RiroDurevEditorModel::PanelTab;
    using LayoutMode = RiroDurevEditorModel::LayoutMode;
    using LFOShape = InstrumentPanelState::LFOShape;

    // An editor with a model of its own.
    explicit RiroDurevView(EngineState& engine, QWidget* parent = nullptr);
    // An editor on a model that outlives it (the main window keeps one).
    RiroDurevView(EngineState& engine, RiroDurevEditorModel& model, QWidget* parent = nullptr);
    ~RiroDurevView() override;

    RiroDurevEditorModel& model() { return model_; }
    InstrumentPanelState& panelState() { return *model_.state; }
    RiroDurevObservers& observers() { return observers_; }

    static QColor accent();
    static QColor accentBg();
    static QColor mvaveTeal();
    static QColor starryPurple();

    // The editor's own settings; the LFO 3 and 4 setters forward a changed value to the engine.
    void setLFO(int lfo, std::optional<float> rate, std::optional<float> depth, std::optional<LFOShape> shape);
    void setLayoutMode(LayoutMode m);
    void cycleLayout();
    void setPanelTab(PanelTab t);
    void chooseEnginePath(bool useFactory);
    void toggleActivation();
    void testNote();
    void chooseCategory(const std::string& category);
    void setShowGuide(bool on);
    // Rebuilds the effect chain now if an effect change is waiting for its drag to settle.
    void flushEffects();
    bool effectsPending() const { return fxTimer_.isActive(); }

    static const std::vector<std::string>& presetCategories();
    // How long an effect control must rest before the effect graph is rebuilt.
    static constexpr int effectSettleMs = 120;

protected:
    RiroDurevSnapshot read(const EngineState& s) const override;
    void apply(const RiroDurevSnapshot& now, const RiroDurevSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    using S = InstrumentPanelState;
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;

    void appear();
    void refresh();
    void rebuildContent();
    template <class T>
    void write(T S::*field, T value)
    {
        (*model_.state).*field = value;
        model_.state->announce();
    }
    void changedView(); // after a write of the editor's own settings

    // ---- controls (each refreshed from what it shows) ----------------------------------------
    void onRefresh(QWidget* w, std::function<void()> f);
    ParamKnobView* knob(const QString& label, const char* name, Getter get, Setter set, float lower, float upper,
                        const QString& fmt, std::optional<uint32_t> learnId);
    ParamKnobView* knob(const QString& label, float S::*field, const char* name, float lower, float upper,
                        const QString& fmt, std::optional<uint32_t> learnId);
    QWidget* dragText(const QString& label, float S::*field, const char* name, float lower, float upper,
                      const QString& fmt, uint32_t learnId);
    QWidget* sectionHead(const QString& title);
    RiroDurevButton* shapeBtn(const QString& caption, const char* name, std::function<bool()> selected,
                              std::function<void()> action, bool stretch = true);
    RiroDurevButton* togglePill(const char* name, bool S::*field, std::optional<uint32_t> learnId);
    RiroDurevButton* gridBtn(const QString& caption, const QString& desc, const QString& name,
                             std::function<bool()> selected, QColor tint, std::function<void()> action);
    QLabel* subLabel(const QString& text);
    QWidget* hDiv(qreal opacity = 0.25);
    static QWidget* vDiv();
    QWidget* row(std::initializer_list<QWidget*> items, int spacing, bool stretchEnd = false);
    QWidget* column(std::initializer_list<QWidget*> items, int spacing);
    static QWidget* learn(QWidget* w, uint32_t id);
    QWidget* panelCell(QWidget* content);

    // ---- top bar ------------------------------------------------------------------------------
    QWidget* buildTopBar();
    QWidget* engineToggle();
    QWidget* presetNav();
    QWidget* voiceSelector();

    // ---- panels -------------------------------------------------------------------------------
    QWidget* heroPanel();
    QWidget* heroKnobs();
    QWidget* heroButtons();
    // Sets one bend point, spread over its neighbours, and sends all points to the engine.
    void writeBendPoint(int index, float value);
    void sendBend(const std::vector<float>& points);
    // The hero wave's test note: note 60 while a drag lasts, when no voice was playing.
    void auditionStart();
    void auditionEnd();
    QWidget* oscAPanel();
    QWidget* oscBPanel();
    QWidget* mixerPanel();
    QWidget* filterPanel();
    QWidget* envPanel(bool amp);
    QWidget* masterPanel(bool limited);
    QWidget* lfoPanel(int lfo);
    QWidget* modPanel();
    QWidget* fxPanel();
    QWidget* fxPage();

    // ---- layouts ------------------------------------------------------------------------------
    QWidget* mainPanel();
    QWidget* tabbedContent();
    QWidget* vTabLayout();
    QWidget* hTabLayout();
    QWidget* scrolled(QWidget* content);

    std::unique_ptr<RiroDurevEditorModel> ownModel_;
    RiroDurevEditorModel& model_;
    // The window may drop the model before its widgets; the panel state lives until the editor
    // has let go of it.
    std::shared_ptr<InstrumentPanelState> panel_;
    QTimer fxTimer_;
    RiroDurevObservers observers_;
    int subscription_ = -1;
    struct Refresher {
        QPointer<QWidget> owner;
        std::function<void()> run;
    };
    std::vector<Refresher> refreshers_;
    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<QWidget> fxPageHost_;
    std::optional<LayoutMode> shownLayout_;
    std::optional<PanelTab> shownTab_;
};

} // namespace zv
