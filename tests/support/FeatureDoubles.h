#pragma once
// Stand-ins for features EngineState hands work to, installed through EngineState::features()
// the way the real features install themselves. Each writes one line per call into a shared
// trace, so a test sees what reached the feature and in which order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/dsp/FactoryProgram.h"
#include "state/EngineState.h"

namespace zv::test {

using Trace = std::vector<std::string>;

// Lines "on <name> <note> <velocity>", "off <name> <note>", "param <name> <index> <value>",
// "activate <name>" and "allNotesOff <name>"; the channel of the last note-on is kept apart.
class TracingInstrument : public InstrumentFeature {
public:
    TracingInstrument(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void activate() override { trace_.push_back("activate " + name_); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t channel) override
    {
        lastChannel = channel;
        trace_.push_back("on " + name_ + " " + std::to_string(note) + " " + std::to_string(velocity));
    }
    void noteOff(uint8_t note) override { trace_.push_back("off " + name_ + " " + std::to_string(note)); }
    void allNotesOff() override { trace_.push_back("allNotesOff " + name_); }
    bool setParam(int64_t index, float value) override
    {
        trace_.push_back("param " + name_ + " " + std::to_string(index) + " " + std::to_string(value));
        return takesParams;
    }
    bool takesParams = true;
    int lastChannel = -1;

private:
    Trace& trace_;
    std::string name_;
};

// A tracing instrument for every instrument case, named by its case.
inline void installTracingInstruments(EngineState& s, Trace& trace)
{
    for (int c = 0; c < InstrumentMode::kCaseCount; ++c) {
        const auto kind = static_cast<InstrumentMode::Case>(c);
        s.features().installInstrument(kind, std::make_shared<TracingInstrument>(trace, InstrumentMode::caseName(kind)));
    }
}

class TracingMidiClips : public MidiClipFeature {
public:
    explicit TracingMidiClips(Trace& trace) : trace_(trace) {}
    void pollClips() override { trace_.push_back("clips"); }
    void resetPlayback() override { trace_.push_back("resetPlayback"); }
    void startRecording(const std::string& trackId) override { trace_.push_back("startRecording " + trackId); }
    void recordEvent(MidiRecordEventType type, uint8_t note, uint8_t velocity) override
    {
        trace_.push_back(std::string(type == MidiRecordEventType::noteOn ? "record on " : "record off ") +
                         std::to_string(note) + " " + std::to_string(velocity));
    }
    std::optional<MIDIClip> stopRecording() override
    {
        trace_.push_back("stopRecording");
        return recorded ? recorded() : std::nullopt;
    }
    std::function<std::optional<MIDIClip>()> recorded;

private:
    Trace& trace_;
};

class TracingMidiMapping : public MidiMappingFeature {
public:
    explicit TracingMidiMapping(Trace& trace) : trace_(trace) {}
    void setupPadInstrumentMap() override { trace_.push_back("padMap"); }
    void loadCCMapForInstrument(const InstrumentMode& mode) override
    {
        trace_.push_back(std::string("ccMap ") + InstrumentMode::caseName(mode.kind));
    }
    void updateControllerVisual(uint8_t cc, uint8_t value) override
    {
        trace_.push_back("visual " + std::to_string(cc) + " " + std::to_string(value));
    }

private:
    Trace& trace_;
};

class TracingSynthMaker : public SynthMakerFeature {
public:
    explicit TracingSynthMaker(Trace& trace) : trace_(trace) {}
    void activateCustom(const FactoryProgram& program) override
    {
        trace_.push_back("custom " + std::to_string(program.stages.size()));
    }
    void handleCommand(uint8_t type, uint8_t arg) override
    {
        trace_.push_back("chain " + std::to_string(type) + " " + std::to_string(arg));
    }

private:
    Trace& trace_;
};

// Lines "prepare <choir|voice>", "vowel <n>", "rd <x>", "singersFormant <f> <q> <gain>",
// "dimension <id> <x>" and "codec <index> <x>"; installs as the vocal state, the voice dimensions
// or both.
class TracingVocal : public VocalFeature, public VoiceDimensionFeature {
public:
    explicit TracingVocal(Trace& trace) : trace_(trace) {}
    void prepareVoiceCode(bool choir) override { trace_.push_back(choir ? "prepare choir" : "prepare voice"); }
    void setChoirVowel(ChoirVowel vowel) override { trace_.push_back("vowel " + std::to_string(int(vowel))); }
    void computeLFParams(float rd) override { trace_.push_back("rd " + std::to_string(rd)); }
    void setSingersFormant(float freq, float q, float gainDB) override
    {
        trace_.push_back("singersFormant " + std::to_string(freq) + " " + std::to_string(q) + " " +
                         std::to_string(gainDB));
    }
    void setVoiceDimension(int64_t id, float value) override
    {
        trace_.push_back("dimension " + std::to_string(id) + " " + std::to_string(value));
    }
    void routeCodecParam(int64_t index, float value) override
    {
        trace_.push_back("codec " + std::to_string(index) + " " + std::to_string(value));
    }

private:
    Trace& trace_;
};

inline void installTracingVocal(EngineState& s, Trace& trace)
{
    auto vocal = std::make_shared<TracingVocal>(trace);
    s.features().vocal.install(vocal);
    s.features().voiceDimensions.install(vocal);
}

class CountingEffectGraph : public EffectGraphFeature {
public:
    void rebuildFullGraph() override { ++rebuilds; }
    int rebuilds = 0;
};

} // namespace zv::test
