#pragma once
// The strip under the waveform, 28 points high: an overview trace of the latest output block,
// the editor's selection, the visible window as a framed box and the playback position. A
// press or drag reports the x under the pointer, which the editor turns into a scroll.
#include <QWidget>

#include <functional>
#include <optional>

namespace zv {

class EngineState;

class MinimapView : public QWidget {
    Q_OBJECT
public:
    MinimapView(EngineState& engine, std::function<std::pair<std::optional<float>, std::optional<float>>()> selection,
                std::function<void(double)> onSeek, QWidget* parent = nullptr);
    static constexpr int kHeight = 28;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    EngineState& engine_;
    std::function<std::pair<std::optional<float>, std::optional<float>>()> selection_;
    std::function<void(double)> onSeek_;
};

} // namespace zv
