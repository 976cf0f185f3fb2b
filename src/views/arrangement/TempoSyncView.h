#pragma once
// The tempo sync calculator: for every note value of one family the delay in milliseconds and
// samples, the LFO rate and a gate time at the panel's own tempo; a click copies a value. The
// tempo comes from the arpeggiator's base tempo when the panel is shown, then from the slider,
// the presets or tap tempo. Writes nothing to the engine.
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

#include "views/StateView.h"
#include "views/arrangement/TempoSync.h"

class QSlider;

namespace zv {

struct TempoSyncSnapshot {
    uint32_t sampleRate = 0;
    bool playing = false;
    bool operator==(const TempoSyncSnapshot&) const = default;
};

class TempoSyncView : public StateView<TempoSyncSnapshot> {
public:
    static constexpr qreal kHeaderHeight = 30;
    static constexpr qreal kControlsHeight = 68;
    static constexpr qreal kTabsHeight = 36;
    static constexpr qreal kTableHeaderHeight = 20;
    static constexpr qreal kRowHeight = 28;
    static constexpr qreal kColumnWidths[5] = {50, 80, 70, 65, 65};
    static constexpr int kPresets[5] = {80, 100, 120, 140, 160};

    explicit TempoSyncView(EngineState& s, QWidget* parent = nullptr);

    double bpm() const { return bpm_; }
    void setBpm(double bpm);
    double gatePercent() const { return gatePercent_; }
    void setGatePercent(double percent);
    Subdivision::Category selectedCategory() const { return category_; }
    std::optional<double> tapBpm() const { return taps_.bpm(); }
    std::optional<QString> copiedValue() const { return copied_; }
    bool isCopiedToastShown() const { return toastShown_; }
    double sampleRate() const;

    // One tap at a given instant (the TAP button taps now).
    void tapTempo(TapTempo::Clock::time_point at);
    void copyToClipboard(const QString& text);

    // Hit areas, in the panel's coordinates.
    QRectF presetRect(int i) const;
    QRectF tapRect() const;
    QRectF useRect() const; // empty while there is no tap tempo
    QRectF categoryRect(Subdivision::Category c) const;
    QRectF cellRect(int row, int column) const; // column 1...4 are the values
    std::vector<Subdivision> rows() const { return Subdivision::of(category_); }
    // Shown and copied text of a value cell.
    QString cellText(const Subdivision& s, int column) const;
    QString cellCopyText(const Subdivision& s, int column) const;
    QSlider* bpmSlider() const { return bpmSlider_; }
    QSlider* gateSlider() const { return gateSlider_; }

protected:
    TempoSyncSnapshot read(const EngineState& s) const override;
    void apply(const TempoSyncSnapshot& now, const TempoSyncSnapshot& was) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    QSize sizeHint() const override;

private:
    void layoutChildren();
    qreal tableTop() const { return kHeaderHeight + kControlsHeight + kTabsHeight; }

    double bpm_ = 120;
    double gatePercent_ = 75;
    Subdivision::Category category_ = Subdivision::Category::standard;
    std::optional<QString> copied_;
    bool toastShown_ = false;
    TapTempo taps_;
    QSlider* bpmSlider_ = nullptr;
    QSlider* gateSlider_ = nullptr;
    QWidget* badge_ = nullptr;
};

} // namespace zv
