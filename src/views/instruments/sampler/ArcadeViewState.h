#pragma once
// The sample player editor's own state: what the engine reports about the loaded sample, the
// settings the panel edits and whether the library sidebar shows. Every engine call goes through
// the weak engine reference and is skipped while it is empty. The main window keeps one for the
// life of its content, so reopening the editor keeps the user's settings.
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "state/EngineState.h"

namespace zv {

class ArcadeViewState : public QObject {
    Q_OBJECT
public:
    enum class PlayMode : uint32_t { oneShot = 0, loop = 1, reverse = 2, pingPong = 3 };
    static const std::array<PlayMode, 4>& playModes();
    static std::optional<PlayMode> playModeFromRaw(int64_t raw);
    static const char* label(PlayMode m);
    static const char* icon(PlayMode m);

    enum class Field {
        sampleName, sampleLoaded, sampleRate, sampleChannels, totalFrames, currentPosition,
        playMode, rate, gain, loopStart, loopEnd, waveformData, showLibrary
    };

    explicit ArcadeViewState(QObject* parent = nullptr) : QObject(parent) {}

    const QString& sampleName() const { return sampleName_; }
    bool sampleLoaded() const { return sampleLoaded_; }
    uint32_t sampleRate() const { return sampleRate_; }
    uint16_t sampleChannels() const { return sampleChannels_; }
    int64_t totalFrames() const { return totalFrames_; }
    int64_t currentPosition() const { return currentPosition_; }
    PlayMode playMode() const { return playMode_; }
    float rate() const { return rate_; }
    float gain() const { return gain_; }
    float loopStart() const { return loopStart_; }
    float loopEnd() const { return loopEnd_; }
    const std::vector<float>& waveformData() const { return waveformData_; }
    bool showLibrary() const { return showLibrary_; }

    // Each setter announces a change only when the value differs.
    void setPlayMode(PlayMode m) { assign(playMode_, m, Field::playMode); }
    void setRate(float v) { assign(rate_, v, Field::rate); }
    void setGain(float v) { assign(gain_, v, Field::gain); }
    void setLoopStart(float v) { assign(loopStart_, v, Field::loopStart); }
    void setLoopEnd(float v) { assign(loopEnd_, v, Field::loopEnd); }
    void setShowLibrary(bool on) { assign(showLibrary_, on, Field::showLibrary); }

    QPointer<EngineState> engineState;

    // Asks the engine to load the file; the name and the loaded mark follow what the engine
    // publishes (refreshMetadata), so a file that never loads is never shown as loaded.
    void loadSample(const QString& path);
    void generateWaveform(EngineState::ArcadeWaveform w);
    void play();
    void stop();
    void retrigger();
    void syncRate();
    void syncGain();
    void syncPlayMode();
    void syncLoopPoints();
    void refreshWaveform();
    void refreshMetadata();
    bool playing() const;
    bool isActive() const;

signals:
    void changed(ArcadeViewState::Field field);

private:
    template <class T>
    void assign(T& field, const T& value, Field f)
    {
        if (field == value) return;
        field = value;
        emit changed(f);
    }

    QString sampleName_ = QStringLiteral("No Sample Loaded");
    bool sampleLoaded_ = false;
    uint32_t sampleRate_ = 48000;
    uint16_t sampleChannels_ = 2;
    int64_t totalFrames_ = 0;
    int64_t currentPosition_ = 0;
    PlayMode playMode_ = PlayMode::loop;
    float rate_ = 1.0f;
    float gain_ = 1.0f;
    float loopStart_ = 0.0f;
    float loopEnd_ = 1.0f;
    std::vector<float> waveformData_;
    bool showLibrary_ = true;
};

} // namespace zv
