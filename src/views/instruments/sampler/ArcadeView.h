#pragma once
// The sample player editor: a top bar (library toggle, title, engine badge, sample name and
// facts, load and activate buttons) over the library sidebar, the waveform panel above the
// control strip (transport, play modes, playback and loop knobs) and the right sidebar (trigger
// pads and the sections still planned). Each time it is shown it binds its state to the engine,
// makes the sample player current and pushes the panel's settings; whenever the engine
// publishes a new sample it takes over its overview and facts.
#include <QColor>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/instruments/sampler/ArcadeFaces.h"
#include "views/instruments/sampler/ArcadeViewState.h"

class QGridLayout;
class QVBoxLayout;

namespace zv {

class ArcadeButton;
class ArcadeWaveformPanel;
class ParamKnobView;
class PanelText;

struct ArcadeSnapshot {
    std::vector<float> overview;
    std::string name;
    int64_t frames = 0;
    uint32_t rate = 0, channels = 0;
    bool playing = false;
    bool active = false;
    bool operator==(const ArcadeSnapshot&) const = default;
};

class ArcadeView : public StateView<ArcadeSnapshot> {
    Q_OBJECT
public:
    struct PadConfig {
        const char* label;
        float rate;
        float start; // 0 leaves the loop start where it is
    };
    static const std::array<PadConfig, 8>& pads();
    static const std::array<const char*, 25>& bundledSamples();

    // An editor with a state of its own.
    explicit ArcadeView(EngineState& engine, QWidget* parent = nullptr);
    // An editor on a state that outlives it (the main window keeps one).
    ArcadeView(EngineState& engine, ArcadeViewState& state, QWidget* parent = nullptr);
    ~ArcadeView() override;

    ArcadeViewState& state() { return state_; }
    static QColor accent() { return arcade::accent(); }

    static QString displayName(const QString& name);
    static QString formatDuration(int64_t frames);

    void triggerPad(int index, const PadConfig& config);
    void loadBundledSample(const QString& name);
    // What the open panel does with the file it was closed on.
    void chooseFile(const QString& path);
    void openArcadeFilePicker();

    // Parts the tests drive.
    ArcadeButton* libraryToggle() const { return libraryToggle_; }
    ArcadeButton* loadButton() const { return loadButton_; }
    ArcadeButton* activateButton() const { return activateButton_; }
    QWidget* librarySidebar() const { return library_; }
    const std::vector<ArcadeButton*>& shapeTiles() const { return shapeTiles_; }
    const std::vector<ArcadeButton*>& sampleRows() const { return sampleRows_; }
    ArcadeWaveformPanel* waveformPanel() const { return waveform_; }
    const std::array<ArcadeButton*, 3>& transportButtons() const { return transport_; }
    const std::array<ArcadeButton*, 4>& modeButtons() const { return modes_; }
    ParamKnobView* rateKnob() const { return knobs_[0]; }
    ParamKnobView* gainKnob() const { return knobs_[1]; }
    ParamKnobView* loopStartKnob() const { return knobs_[2]; }
    ParamKnobView* loopEndKnob() const { return knobs_[3]; }
    const std::array<ArcadeButton*, 8>& padButtons() const { return padButtons_; }
    QWidget* plannedSection(int i) const { return planned_[static_cast<std::size_t>(i)]; }
    QString shownSampleName() const;
    QString chipText(int i) const;

protected:
    ArcadeSnapshot read(const EngineState& s) const override;
    void apply(const ArcadeSnapshot& now, const ArcadeSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void build();
    QWidget* buildTopBar();
    QWidget* buildLibrary();
    QWidget* buildControls();
    QWidget* buildRightSidebar();
    void stateChanged(ArcadeViewState::Field f);
    void refreshFaces();

    ArcadeViewState& state_;
    ArcadeButton* libraryToggle_ = nullptr;
    ArcadeButton* loadButton_ = nullptr;
    ArcadeButton* activateButton_ = nullptr;
    PanelText* nameText_ = nullptr;
    QWidget* chips_ = nullptr;
    QWidget* library_ = nullptr;
    QWidget* libraryDivider_ = nullptr;
    std::vector<ArcadeButton*> shapeTiles_;
    std::vector<ArcadeButton*> sampleRows_;
    ArcadeWaveformPanel* waveform_ = nullptr;
    std::array<ArcadeButton*, 3> transport_{};
    std::array<ArcadeButton*, 4> modes_{};
    std::array<ParamKnobView*, 4> knobs_{};
    std::array<ArcadeButton*, 8> padButtons_{};
    std::array<QWidget*, 2> planned_{};
};

} // namespace zv
