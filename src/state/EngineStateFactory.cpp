// EngineState: factory programs. The activation object does the work; these members forward to
// it over the current engine's callback state and copy its flags into the observable fields.
#include <cstring>

#include "bridge/ZelvarEngine.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryActivation.h"
#include "state/EngineState.h"

namespace zv {

namespace {

// Reads the engine at each call, so a rebuilt engine's callback state is the one served.
class EnginePort final : public FactoryCallbackPort {
public:
    explicit EnginePort(EngineState& s) : s_(s) {}

    AudioCallbackState* cb() const
    {
        const auto& e = s_.engine.get();
        return e ? e->callbackState.get() : nullptr;
    }
    bool hasCallbackState() override { return cb() != nullptr; }
    void startHeadless() override
    {
        if (const auto& e = s_.engine.get()) e->startHeadless();
    }
    bool audioEngineActive() override { return s_.audioEngineActive.get(); }
    void startAudio() override { (void)s_.startWithForthAudio(); }
    bool callbackHasDSPHost() override { return cb() && cb()->dspHost.load() != nullptr; }
    void attachDSPHost(DSPHost* host) override
    {
        if (auto* c = cb()) c->attachDSPHost(host);
    }
    uint8_t* factoryDregState() override { return cb() ? cb()->factoryDregState : scratch_; }
    void setCallbackFactoryActive(bool active) override
    {
        if (auto* c = cb()) c->factoryActive.store(active, std::memory_order_release);
    }
    void setArpStepActive(bool active) override
    {
        if (auto* c = cb()) c->arpStepActive = active;
    }
    bool arpStepGateOpen() override { return cb() && cb()->arpStepGateOpen.load(); }
    void setArpStepGateOpen(bool open) override
    {
        if (auto* c = cb()) c->arpStepGateOpen = open;
    }
    void setChoirActive(bool active) override
    {
        if (auto* c = cb()) c->choirActive = active;
    }
    void clearArpHeldNotes() override { s_.arpHeldNotes.clear(); }
    int64_t callbackCount() override { return static_cast<int64_t>(readAudioCallbackHeartbeat()); }
    // Callbacks come only while the audio host stream runs; a headless engine has none.
    bool callbacksRunning() override { return s_.audioEngineActive.get() && s_.forthDawEngine != nullptr; }

private:
    EngineState& s_;
    uint8_t scratch_[DSPHost::kDregBytes] = {};
};

} // namespace

FactoryActivation& EngineState::factoryActivation()
{
    if (!factoryActivation_) {
        factoryPort_ = std::make_unique<EnginePort>(*this);
        factoryActivation_ = std::make_unique<FactoryActivation>(dspHost(), *factoryPort_);
    }
    return *factoryActivation_;
}

void EngineState::copyFactoryFlags()
{
    const FactoryActivation& a = *factoryActivation_;
    factoryActive = a.factoryActive();
    factoryNoteIsPlaying = a.factoryNoteIsPlaying();
    dspInitialized = a.dspInitialized() || dspInitialized;
}

bool EngineState::ensureDSPHostLoaded()
{
    const bool ok = factoryActivation().ensureDSPHostLoaded();
    copyFactoryFlags();
    return ok;
}

void EngineState::activateFactory(const FactoryProgram& program)
{
    factoryActivation().activateFactory(program);
    copyFactoryFlags();
}

void EngineState::switchFactoryProgram(const FactoryProgram& program)
{
    factoryActivation().switchFactoryProgram(program);
    copyFactoryFlags();
}

void EngineState::deactivateFactory()
{
    factoryActivation().deactivateFactory();
    copyFactoryFlags();
}

void EngineState::factoryNoteOn(uint8_t note, uint8_t velocity)
{
    factoryActivation().factoryNoteOn(note, velocity);
    copyFactoryFlags();
}

void EngineState::factoryNoteOff(uint8_t note)
{
    factoryActivation().factoryNoteOff(note);
    copyFactoryFlags();
}

} // namespace zv
