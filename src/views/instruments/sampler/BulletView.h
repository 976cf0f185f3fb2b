#pragma once
// The panel of the bullet instrument, the engine's buffer-waveform player: the waveform it hands
// the engine (eight periods of a 128-sample sine), the buffer count in large type and a slider
// that sets it. Each time it is shown it makes the bullet current and loads the waveform and the
// count; every move of the slider sends the new count.
#include <QColor>
#include <QWidget>

#include <vector>

class QSlider;

namespace zv {

class EngineState;
class PanelText;

// What the panel keeps between showings (the main window holds one).
struct BulletPanelModel {
    double bufferCap = 8;
};

class BulletView : public QWidget {
public:
    explicit BulletView(EngineState& engine, QWidget* parent = nullptr);
    BulletView(EngineState& engine, BulletPanelModel& model, QWidget* parent = nullptr);

    static QColor bulletSilver() { return QColor::fromRgbF(0.75f, 0.75f, 0.78f); }
    static std::vector<float> makeWaveform();
    const std::vector<float>& waveform() const { return waveform_; }
    double bufferCap() const { return model_.bufferCap; }
    void setBufferCap(double v);
    QSlider* slider() const { return slider_; }
    QString readout() const;
    QWidget* canvas() const { return canvas_; }

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    EngineState& engine_;
    BulletPanelModel ownModel_;
    BulletPanelModel& model_;
    std::vector<float> waveform_ = makeWaveform();
    QSlider* slider_ = nullptr;
    QWidget* canvas_ = nullptr;
    PanelText* count_ = nullptr;
};

} // namespace zv
