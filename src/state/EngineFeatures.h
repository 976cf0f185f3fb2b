#pragma once
// The features that plug into EngineState from their own files: one small interface each,
// installed by the feature when it is built. Until a feature is installed, EngineState's entry
// point for it writes one line naming the feature and the dropped operation (the first time)
// and returns a false or empty result, so a missing feature is seen and never looks like success.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "state/EngineTypes.h"
#include "state/FeatureTypes.h"

namespace zv {

// An instrument whose own state lives with its feature (arpeggiators, drums, vocal and wave-bend
// instruments, ...): its activator, note entries and parameter setter.
class InstrumentFeature {
public:
    virtual ~InstrumentFeature() = default;
    virtual void activate() = 0;
    virtual void noteOn(uint8_t note, uint8_t velocity, uint8_t channel) = 0;
    virtual void noteOff(uint8_t note) = 0;
    virtual void allNotesOff() = 0;
    // True when the instrument took the parameter.
    virtual bool setParam(int64_t index, float value) = 0;
};

// The arpeggiator's own setters (octaves, tempo, shape, filter, envelope, modulation) by
// controller parameter id.
class ArpeggiatorFeature {
public:
    virtual ~ArpeggiatorFeature() = default;
    virtual void applyControl(int64_t id, float value) = 0;
};

// The vocal state: formants, filter topology, glottal model and voice identities written for
// the choir or the voice code when either is activated.
class VocalFeature {
public:
    virtual ~VocalFeature() = default;
    virtual void prepareVoiceCode(bool choir) = 0;
    virtual void setChoirVowel(ChoirVowel vowel) = 0;
    virtual void computeLFParams(float rd) = 0;
    virtual void setSingersFormant(float freq, float q, float gainDB) = 0;
};

// The voice vector's dimensions and the codec channels that drive the voice code.
class VoiceDimensionFeature {
public:
    virtual ~VoiceDimensionFeature() = default;
    virtual void setVoiceDimension(int64_t id, float value) = 0;
    virtual void routeCodecParam(int64_t index, float value) = 0;
};

// The vintage poly's envelope set-up, run by its activator after the program starts.
class VintagePolyFeature {
public:
    virtual ~VintagePolyFeature() = default;
    virtual void initEnvState() = 0;
};

// The sample player's loop points, fractions 0...1 of the playable length.
class SamplePlayerFeature {
public:
    virtual ~SamplePlayerFeature() = default;
    virtual void setLoopPoints(float start, float end) = 0;
};

// MIDI clip playback and recording.
class MidiClipFeature {
public:
    virtual ~MidiClipFeature() = default;
    virtual void pollClips() = 0;
    virtual void resetPlayback() = 0;
    virtual void startRecording(const std::string& trackId) = 0;
    virtual void recordEvent(MidiRecordEventType type, uint8_t note, uint8_t velocity) = 0;
    virtual std::optional<MIDIClip> stopRecording() = 0;
};

// Controller and pad maps, and the controller replicas' mirror of incoming controls.
class MidiMappingFeature {
public:
    virtual ~MidiMappingFeature() = default;
    virtual void setupPadInstrumentMap() = 0;
    virtual void loadCCMapForInstrument(const InstrumentMode& mode) = 0;
    // Writes into the state's controllerState; views observe it.
    virtual void updateControllerVisual(uint8_t cc, uint8_t value) = 0;
};

// The wave-bend instrument's panel activation and spectral controllers.
class WaveBendFeature {
public:
    virtual ~WaveBendFeature() = default;
    virtual void activateForTab() = 0;
    // True when the controller was taken.
    virtual bool routeSpectralCC(uint8_t cc, uint8_t value) = 0;
};

// The vocal lab's panel activation.
class VocalLabFeature {
public:
    virtual ~VocalLabFeature() = default;
    virtual void activateForTab() = 0;
};

// The synth maker: custom chains and the commands of the shared-memory control link.
class SynthMakerFeature {
public:
    virtual ~SynthMakerFeature() = default;
    virtual void activateCustom(const FactoryProgram& program) = 0;
    virtual void handleCommand(uint8_t type, uint8_t arg) = 0;
};

// The effect graph compiled from modulation routes and inserts.
class EffectGraphFeature {
public:
    virtual ~EffectGraphFeature() = default;
    virtual void rebuildFullGraph() = 0;
};

// "[Features] <feature>: not built, <operation> ignored", once per feature.
void reportMissing(const char* feature, const char* operation, bool& reported);

// One installed feature, or its absence.
template <class F>
class FeatureSlot {
public:
    explicit FeatureSlot(const char* name) : name_(name) {}
    void install(std::shared_ptr<F> impl) { impl_ = std::move(impl); }
    bool built() const { return impl_ != nullptr; }
    // The feature, or null after a line (the first time only) saying the operation was dropped.
    F* use(const char* operation)
    {
        if (!impl_) reportMissing(name_, operation, reported_);
        return impl_.get();
    }

private:
    const char* name_;
    std::shared_ptr<F> impl_;
    bool reported_ = false;
};

struct EngineFeatures {
    FeatureSlot<ArpeggiatorFeature> arpeggiator{"arpeggiator"};
    FeatureSlot<VocalFeature> vocal{"vocal state"};
    FeatureSlot<VoiceDimensionFeature> voiceDimensions{"voice dimensions"};
    FeatureSlot<VintagePolyFeature> vintagePoly{"vintage poly"};
    FeatureSlot<SamplePlayerFeature> samplePlayer{"sample player"};
    FeatureSlot<MidiClipFeature> midiClips{"MIDI clips"};
    FeatureSlot<MidiMappingFeature> midiMapping{"MIDI mapping"};
    FeatureSlot<WaveBendFeature> waveBend{"wave-bend instrument"};
    FeatureSlot<VocalLabFeature> vocalLab{"vocal lab"};
    FeatureSlot<SynthMakerFeature> synthMaker{"synth maker"};
    FeatureSlot<EffectGraphFeature> effectGraph{"effect graph"};

    // Instruments with their own feature, by instrument case.
    void installInstrument(InstrumentMode::Case c, std::shared_ptr<InstrumentFeature> impl);
    InstrumentFeature* instrument(InstrumentMode::Case c, const char* operation);

private:
    struct InstrumentSlot {
        std::shared_ptr<InstrumentFeature> impl;
        bool reported = false;
    };
    std::array<InstrumentSlot, InstrumentMode::kCaseCount> instruments_{};
};

} // namespace zv
