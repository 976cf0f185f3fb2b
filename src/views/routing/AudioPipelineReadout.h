#pragma once
// The compact pipeline readout over the main window's content: the live path, rate and buffer,
// load, output level, the active instrument's processing chain and four engine health figures.
// Read-only: clicks pass through to what lies beneath.
#include <QColor>
#include <QString>

#include <optional>
#include <string>

#include "state/EngineTypes.h"
#include "views/StateView.h"

namespace zv {

struct ReadoutSnapshot {
    bool midiActivityFlash = false;
    InstrumentMode::Case mode = InstrumentMode::Case::none;
    ForthInstrument forthInstrument = ForthInstrument::none;
    std::string audioEngineLabel;
    AudioPathType audioPath = AudioPathType::main;
    uint32_t sampleRate = 0, bufferSize = 0;
    float cpuUsagePercent = 0, leftPeak = 0, rightPeak = 0, callbackDurationMs = 0;
    bool factoryActive = false;
    std::size_t channelCount = 0; // instrument channels
    uint64_t xrunCount = 0;
    bool operator==(const ReadoutSnapshot&) const = default;
};

class AudioPipelineReadout : public StateView<ReadoutSnapshot> {
    Q_OBJECT
public:
    explicit AudioPipelineReadout(EngineState& engine, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The texts and colours of the card, from one read.
    static QString rateText(uint32_t sampleRate, uint32_t bufferSize); // "48k/256"
    static QString peakDbString(float left, float right);              // "-6dB", "-inf"
    static QString signalChainText(const ReadoutSnapshot& s);
    static QString callbackText(float ms);                              // "cb: 12.3µs"
    static QColor cpuColor(float percent);
    static QColor meterColor(float peak);
    static qreal meterHeight(float peak); // 0…10 points
    static QColor statusDotColor(const ReadoutSnapshot& s);

protected:
    ReadoutSnapshot read(const EngineState& es) const override;
    void apply(const ReadoutSnapshot& now, const ReadoutSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
