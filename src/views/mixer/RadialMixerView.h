#pragma once
// The radial mixer panel: a header ("Radial Mixer", the spoke count and, while a group exists,
// its size), the wheel of spokes, and the preset bar (four slots: click recalls, Alt-click
// stores; the unlink button empties the group). While on screen, the levels refresh thirty
// times a second; the spokes are rebuilt when it appears and whenever the number of sources
// changes. All of its state is lost when it leaves the screen.
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace zv {

class EngineState;
class RadialMixerCanvas;
class RadialMixerState;
class RadialPresetButton;
class SymbolButton;

class RadialMixerView : public QWidget {
    Q_OBJECT
public:
    explicit RadialMixerView(EngineState& state, QWidget* parent = nullptr);
    ~RadialMixerView() override;

    RadialMixerState& model() const { return *model_; }
    RadialMixerCanvas* canvas() const { return canvas_; }
    RadialPresetButton* presetButton(int i) const { return presets_[size_t(i)]; }
    SymbolButton* unlinkButton() const { return unlink_; }
    QString countText() const;
    bool levelTimerRunning() const { return timer_.isActive(); }
    // One tick of the level timer.
    void tick();

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    QRectF headerRect() const;

    EngineState& state_;
    std::unique_ptr<RadialMixerState> model_;
    RadialMixerCanvas* canvas_;
    std::array<RadialPresetButton*, 4> presets_{};
    SymbolButton* unlink_;
    QTimer timer_;
};

} // namespace zv
