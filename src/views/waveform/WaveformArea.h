#pragma once
// The wave area of the editor: the picture of the current view mode with the time ruler, the
// level grid, the selection, the bend points, the cursor read-out, the bend tooltip and HUD,
// the level statistics and the playhead over it, and the pointer layer that takes every click,
// drag, hover, wheel, gesture and right click over the area. The waveform mode shows the
// visible window's peaks as the wave bender's head-on ribbon, the 3-D mode as its tube.
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

#include "views/waveform/BandAnalyzer.h"
#include "views/waveform/VuzuVedaerView.h"

class QNativeGestureEvent;

namespace zv {

class WaveformEditorView;
class GestureGuideOverlay;
class VuzuVedaerScene;

class WaveformArea : public QWidget {
    Q_OBJECT
public:
    explicit WaveformArea(WaveformEditorView& editor);

    // Repaints only the playhead's old and new places.
    void updatePlayhead();
    GestureGuideOverlay* guide() const { return guide_; }
    void syncGuide();

    // The spectrum bars and spectrogram cells the two pictures show now; empty for the fixed
    // pattern (tests and the pictures share them).
    const std::vector<float>& spectrumLevels();
    const std::vector<float>& spectrogramCells();

    // The 3-D mode's wave bender follows the engine and the editor's bend state; it turns only
    // while it is on screen.
    void syncScene();
    VuzuVedaerScene* scene() const { return scene_; }
    // The waveform mode's head-on ribbon; made the first time the mode shows.
    VuzuVedaerScene* ribbon() const { return ribbon_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    bool event(QEvent*) override;

private:
    void paintRuler(QPainter& p);
    void paintGrid(QPainter& p);
    void paintSelection(QPainter& p);
    void paintBendDots(QPainter& p);
    void paintCursor(QPainter& p);
    void paintHoverTooltip(QPainter& p);
    void paintHud(QPainter& p);
    void paintStats(QPainter& p);
    void paintPlayhead(QPainter& p);
    std::optional<double> playheadX() const;
    double anchorOf(QPointF p) const;

    WaveformEditorView& editor_;
    GestureGuideOverlay* guide_ = nullptr;
    VuzuVedaerScene* scene_ = nullptr;
    VuzuVedaerScene* ribbon_ = nullptr;
    // The visible window as the wave bender shows it in `mode`, without the bend state.
    VuzuVedaerView benderView(VuzuVedaerMode mode);
    bool sceneMode() const;
    std::optional<QPointF> press_;
    std::optional<double> shownPlayheadX_;
    BandAnalyzer spectrumFft_{2048}, spectrogramFft_{1024};
    std::vector<float> spectrum_, spectrogram_;
    struct SpectrumKey {
        const void* source = nullptr;
        uint64_t a = 0, b = 0;
        std::size_t scopeSize = 0;
        float scopeHash = 0;
        bool operator==(const SpectrumKey&) const = default;
    };
    std::optional<SpectrumKey> spectrumKey_, spectrogramKey_;
};

} // namespace zv
