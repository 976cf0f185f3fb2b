#pragma once
// The drum machine editor's model: eight patterns of sixteen voices by sixty-four steps, tempo,
// swing, length, the selected voice, pattern and kit, the voices' sound settings, the lit pads,
// the pattern chain and the copy source. The steps play from the engine's audio clock: every edit
// hands the patterns to the engine, play and stop start and halt its clock, and the model follows
// the step the engine published (currentStep, the pads' flashes, the chain's pattern). Lives for
// the application's life; holds EngineState weakly and works without one (no sound then).
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zv {

class EngineState;

struct DrumStep {
    bool active = false;
    bool accent = false;
    uint8_t velocity = 100;
    bool operator==(const DrumStep&) const = default;
};

struct VoiceParamDef {
    const char* id;
    const char* label;
    float min;
    float max;
    const char* unit;
    float defaultNormalized;
    float defaultValue() const { return min + (max - min) * defaultNormalized; }
};

struct DrumVoice {
    int index;
    const char* name;
    const char* code;
};

class DrumMachineState : public QObject {
    Q_OBJECT
public:
    enum class EditMode { pattern, sound };
    static constexpr int kPatterns = 8, kVoices = 16, kSteps = 64, kChainMax = 32;
    using Pattern = std::array<std::array<DrumStep, kSteps>, kVoices>;

    static const std::array<DrumVoice, kVoices> voices;
    static const std::array<VoiceParamDef, 9> voiceParamDefs;
    static const std::vector<std::string> availableKits;
    static const std::array<int, 4> availableStepLengths;
    static const std::map<int, std::string> padKeys;
    static const std::map<char, int> keyToPad;
    static const std::array<uint8_t, kVoices> midiNotes;
    // The voice parameters that reach the sound (for the voices the engine sounds through a
    // filter, "tone" too); the others are kept by the editor only.
    static bool paramIsAudible(const std::string& id);
    static bool paramIsAudible(int voice, const std::string& id);
    // Voices the engine sounds as filtered noise (the others as a pitched sine).
    static bool voiceIsNoise(int voice);
    // Pattern i as its letter, "A" to "H".
    static std::string patternLetter(int pattern);

    DrumMachineState();

    // Attaches the engine (held weakly) and hands it the patterns and settings.
    void attach(EngineState* engine);
    EngineState* engineState() const;

    // Published fields.
    const std::array<Pattern, kPatterns>& steps() const { return steps_; }
    const DrumStep& step(int pattern, int voice, int step) const { return steps_[pattern][voice][step]; }
    bool playing() const { return playing_; }
    int currentStep() const { return currentStep_; }
    double tempo() const { return tempo_; }
    double swing() const { return swing_; }
    int patternLength() const { return patternLength_; }
    int selectedVoice() const { return selectedVoice_; }
    int currentPattern() const { return currentPattern_; }
    const std::string& selectedKit() const { return selectedKit_; }
    const std::array<std::map<std::string, float>, kVoices>& voiceParams() const { return voiceParams_; }
    // The voice's value of a parameter, or the definition's default when the key is missing.
    float voiceParam(int voice, const std::string& id) const;
    EditMode editMode() const { return editMode_; }
    const std::set<int>& activePads() const { return activePads_; }
    bool chainEnabled() const { return chainEnabled_; }
    const std::vector<int>& patternChain() const { return patternChain_; }
    std::optional<int> copySource() const { return copySource_; }

    // Transport.
    void play();
    void stop();
    void togglePlayback();
    void setTempo(double bpm);
    void setSwing(double amount);
    void setPatternLength(int length);

    // Grid editing, on the current pattern.
    void toggleStep(int voice, int step);
    void toggleAccent(int voice, int step);
    void selectPattern(int index);
    void selectVoice(int voice);

    // Pattern tools.
    void copyPattern(int source, int target);
    void clearPattern(int pattern);
    void randomizePattern(int pattern, double density, uint8_t velocityMin, uint8_t velocityMax);
    // COPY remembers the current pattern; the next press (PASTE) copies it onto the current one.
    void copyOrPaste();
    // Seeds the random source (tests); otherwise it is seeded from the system.
    void seedRandom(uint32_t seed) { rng_.seed(seed); }

    // Chain.
    void setChainEnabled(bool on);
    void appendToChain(int pattern);
    void removeFromChain(int position);

    // Sound and kit.
    void setVoiceParam(int voice, const std::string& id, float value);
    void selectKit(const std::string& name);
    void toggleEditMode();

    // Pads and keys.
    void triggerPad(int pad);
    void handleKeyPress(char key);

    // How long a pad stays lit after a hit.
    static constexpr int kFlashMs = 100;

signals:
    void changed();

private:
    void flash(int voice);
    void pushSequence();
    void pushAll();
    void followClock();
    void touch() { emit changed(); }

    QPointer<EngineState> engine_;
    std::array<Pattern, kPatterns> steps_{};
    bool playing_ = false;
    int currentStep_ = 0;
    double tempo_ = 120.0;
    double swing_ = 0;
    int patternLength_ = 16;
    int selectedVoice_ = 0;
    int currentPattern_ = 0;
    std::string selectedKit_ = "Booming";
    std::array<std::map<std::string, float>, kVoices> voiceParams_;
    EditMode editMode_ = EditMode::pattern;
    std::set<int> activePads_;
    bool chainEnabled_ = false;
    std::vector<int> patternChain_{0, 1, 2, 3};
    std::optional<int> copySource_;

    std::mt19937 rng_;
    std::vector<uint8_t> table_;  // the velocities handed to the engine
    std::vector<uint8_t> chainBytes_;
    // Follows the published position while playing (display rate; it plays nothing).
    QTimer follow_;
    int64_t seenSteps_ = 0;
    int64_t seenPattern_ = -1;
};

} // namespace zv
