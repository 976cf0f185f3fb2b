#pragma once
// The loudness panel: momentary, short-term and integrated loudness in LUFS and the loudness
// range, the held true peak of each channel in dBTP, and two vertical level bars of the
// current output. The figures are measured by the engine state from every frame played
// (K-weighted and gated); the panel holds that measurement while it exists, so it starts
// afresh whenever the panel is created, and "Reset" starts it afresh again.
#include <QRectF>

#include "views/StateView.h"

class QAbstractButton;

namespace zv {

struct LoudnessSnapshot {
    EngineState::LoudnessFigures figures;
    float leftPeak = 0, rightPeak = 0, leftRMS = 0, rightRMS = 0;
    bool operator==(const LoudnessSnapshot&) const = default;
};

class LoudnessMeterView : public StateView<LoudnessSnapshot> {
public:
    explicit LoudnessMeterView(EngineState& state, QWidget* parent = nullptr);
    ~LoudnessMeterView() override;

    QSize sizeHint() const override;
    QAbstractButton* resetButton() const { return reset_; }

    // Where the parts lie, for painting and tests.
    struct Layout {
        QRectF header;
        QRectF rows[4]; // LUFS-M, LUFS-S, LUFS-I, LRA
        QRectF truePeakCaption, truePeakL, truePeakR;
        QRectF barL, barR;
    };
    Layout layout() const;

protected:
    LoudnessSnapshot read(const EngineState& s) const override;
    void apply(const LoudnessSnapshot&, const LoudnessSnapshot&) override { update(); }
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QAbstractButton* reset_;
};

} // namespace zv
