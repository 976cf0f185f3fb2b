#pragma once
// The editor of the audio file loaded into the engine: a toolbar, then the wave area (or, with
// no file, the loading screen while a file decodes and otherwise the idle screen), then the
// minimap in the waveform and spectrogram modes. The file, the view range, the view mode and
// the bend points live in EngineState; the editor keeps the pointer read-outs, the selection,
// the bend gesture, the clip pitch and rate and the gesture guide. While it is on screen its
// keys act (EditorKeys) and, while the transport plays, a display-rate timer moves the
// playhead and keeps it in view.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/main/Binding.h"
#include "views/main/KeyMonitor.h"
#include "views/waveform/BendGesture.h"
#include "views/waveform/WaveformEditorState.h"
#include "views/waveform/WaveformPeaks.h"

namespace zv {

class WaveformToolbar;
class WaveformArea;
class MinimapView;
class IdleStateView;
class FileLoadingView;

struct WaveformEditorSnapshot {
    float zoom = 1, scroll = 0, gain = 1;
    WaveformViewMode mode = WaveformViewMode::waveform;
    std::optional<std::string> fileName;
    uint32_t rate = 0, channels = 0;
    double duration = 0;
    bool loading = false;
    std::vector<VuzuVedaPoint> points;
    bool canUndo = false, canRedo = false;
    bool playing = false;
    uint64_t position = 0;
    ForthInstrument forth = ForthInstrument::none;
    InstrumentMode::Case instrumentMode = InstrumentMode::Case::synth;
    std::vector<float> modeData;  // the samples the mode's picture reads
    std::vector<float> scope;     // the minimap's and the idle screen's output block
    bool hasTracks = false;
    float leftPeak = 0, rightPeak = 0;
    bool instrumentSounding = false, showScopeMath = false;
    QString scopeLine;
    std::vector<std::string> mathLines;
    bool operator==(const WaveformEditorSnapshot&) const = default;
};

class WaveformEditorView : public StateView<WaveformEditorSnapshot> {
    Q_OBJECT
public:
    WaveformEditorView(EngineState& engine, Binding<std::string> rightTab, Binding<bool> panelMode,
                       QWidget* parent = nullptr);
    ~WaveformEditorView() override;

    // The file types the import panel offers.
    static const QStringList& audioExtensions();
    static QString importFilter();

    bool hasContent() const;
    int64_t samplesPerPixel() const;

    WaveformEditorState& editorState() { return st_; }
    BendGesture& gesture() { return gesture_; }
    WaveformPeaks& peaks() { return peaks_; }
    Binding<std::string>& rightTab() { return rightTab_; }
    Binding<bool>& panelMode() { return panelMode_; }
    WaveformToolbar* toolbar() const { return toolbar_; }
    WaveformArea* area() const { return area_; }
    MinimapView* minimap() const { return minimap_; }
    IdleStateView* idleView() const { return idle_; }
    FileLoadingView* loadingView() const { return loading_; }

    // The editor's clock for the click rules, in seconds.
    double now() const;
    // Replaces the clock (tests drive the click rules without waiting).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    bool handleKey(const KeyInput& key);
    void toggleGestureGuide();
    void dismissGestureGuide();
    bool gestureGuideTimerActive() const { return guideTimer_.isActive(); }
    bool playheadTimerActive() const { return playheadTimer_.isActive(); }
    bool idleTimerActive() const { return idleTimer_.isActive(); }
    void startIdleSineTimer();
    void stopIdleSineTimer();
    void handleMinimapClick(double x);
    void openFromFinder();
    void importAudioFile();
    void setClipPitch(double semitones);
    void setClipStretch(double rate);
    void resetPitchAndRate();
    // One playhead timer tick: redraw the playhead and keep it in view.
    void playheadTick();

    // The editor's own state changed: the parts that show it redraw.
    void refresh();

protected:
    WaveformEditorSnapshot read(const EngineState&) const override;
    void apply(const WaveformEditorSnapshot& now, const WaveformEditorSnapshot& was) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void showContent();
    void startPlayheadTimerIfNeeded();

    Binding<std::string> rightTab_;
    Binding<bool> panelMode_;
    WaveformEditorState st_;
    BendGesture gesture_;
    WaveformPeaks peaks_;
    QTimer playheadTimer_, idleTimer_, guideTimer_;
    QElapsedTimer clockBase_;
    std::function<double()> clock_;
    WaveformToolbar* toolbar_ = nullptr;
    WaveformArea* area_ = nullptr;
    MinimapView* minimap_ = nullptr;
    IdleStateView* idle_ = nullptr;
    FileLoadingView* loading_ = nullptr;
};

} // namespace zv
