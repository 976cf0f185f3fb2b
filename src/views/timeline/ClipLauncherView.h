#pragma once
// The clip launcher: a grid of launch cells, one column per track (at most eight) and one row per
// scene. Row 1 stands for the loaded audio file, row 2 for the active instrument; rows 3 and 4
// are empty. Triggering a cell drives the shared transport; the active cell pulses on the beat.
#include <QTimer>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "views/StateView.h"

namespace zv {

class EnginePathBadge;

struct ClipLauncherSnapshot {
    std::vector<std::string> columns;
    std::optional<std::string> fileName;
    std::string instrumentLabel;
    bool isPlaying = false;
    float masterGain = 0;
    bool operator==(const ClipLauncherSnapshot&) const = default;
};

class ClipLauncherView : public StateView<ClipLauncherSnapshot> {
    Q_OBJECT
public:
    struct CellID {
        int trackIndex = 0;
        int sceneIndex = 0;
        bool operator==(const CellID&) const = default;
    };
    static constexpr int kSceneCount = 4;
    static constexpr double kBpm = 120; // the launcher's own tempo: the pulse period

    explicit ClipLauncherView(EngineState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {320, 380}; }

    // Column labels ("T1" …, instrument short names, or "MAIN"), never empty, at most eight.
    static std::vector<std::string> displayTracks(const EngineState& s);
    // A cell's name, absent for an empty cell (every cell of a row shows the same name).
    std::optional<QString> sceneName(int sceneIndex) const;
    static QColor sceneColor(int sceneIndex);

    void triggerClip(int trackIndex, int sceneIndex);
    void triggerScene(int sceneIndex) { triggerClip(0, sceneIndex); }
    void stopAll();
    const std::optional<CellID>& activeCell() const { return activeCell_; }
    bool pulsePhase() const { return pulsePhase_; }

    // Hit areas (widget coordinates).
    QRectF cellRect(int trackIndex, int sceneIndex) const;
    QRectF sceneButtonRect(int sceneIndex) const;
    QRectF stopAllRect() const;
    QRectF playRect() const;

protected:
    ClipLauncherSnapshot read(const EngineState& s) const override;
    void apply(const ClipLauncherSnapshot&, const ClipLauncherSnapshot&) override { update(); }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static constexpr qreal kHeader = 36, kLabels = 22, kCell = 44, kGap = 3, kTransport = 40, kSceneButton = 28;
    qreal gridTop() const { return kHeader + kLabels + 6; }
    qreal columnWidth() const;

    std::optional<CellID> activeCell_;
    bool pulsePhase_ = false;
    QTimer pulseTimer_;
    EnginePathBadge* badge_ = nullptr;
};

} // namespace zv
