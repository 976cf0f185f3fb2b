#pragma once
// Making a factory program the sound: load the code, write the program into the factory block,
// publish it to the render callback, switch it without tearing, unpublish it, and feed notes
// into the block's MIDI ring. Main thread only. The engine state holds one of these and forwards
// its members to it.
#include <cstdint>

#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryProgram.h"

namespace zv {

// What activation needs from the engine and its current callback state.
class FactoryCallbackPort {
public:
    virtual ~FactoryCallbackPort() = default;
    virtual bool hasCallbackState() = 0;
    // Starts the engine headless (no audio output).
    virtual void startHeadless() = 0;
    virtual bool audioEngineActive() = 0;
    // Starts audio output (startWithForthAudio).
    virtual void startAudio() = 0;
    // The callback state's fields (only called while it exists).
    virtual bool callbackHasDSPHost() = 0;
    virtual void attachDSPHost(DSPHost* host) = 0;
    virtual uint8_t* factoryDregState() = 0; // 256 bytes
    virtual void setCallbackFactoryActive(bool active) = 0; // release store
    virtual void setArpStepActive(bool active) = 0;
    virtual bool arpStepGateOpen() = 0;
    virtual void setArpStepGateOpen(bool open) = 0;
    virtual void setChoirActive(bool active) = 0;
    virtual void clearArpHeldNotes() = 0;
    // A count of audio callbacks that advances with every callback, published state or not
    // (the audio callback heartbeat), and whether the audio host is issuing callbacks at all.
    virtual int64_t callbackCount() = 0;
    virtual bool callbacksRunning() = 0;
};

class FactoryActivation {
public:
    FactoryActivation(DSPHost& host, FactoryCallbackPort& port) : host_(host), port_(port) {}

    bool ensureDSPHostLoaded();
    // True when the program was published. Does nothing while a program is published.
    bool activateFactory(const FactoryProgram& program);
    // True when the new program replaced the published one. A program that cannot run (more
    // than 15 stages, a P-function without code) is refused and the old one keeps playing.
    bool switchFactoryProgram(const FactoryProgram& program);
    void deactivateFactory();
    void factoryNoteOn(uint8_t note, uint8_t velocity);
    void factoryNoteOff(uint8_t note);

    bool factoryActive() const { return factoryActive_; }
    bool factoryNoteIsPlaying() const { return factoryNoteIsPlaying_; }
    bool dspInitialized() const { return dspInitialized_; }

    // Stage locations stored for a program's note events.
    static void installNoteStages(DSPHost& host, const FactoryProgram& program);

private:
    // Waits until no callback can still be running a program unpublished at callback count c.
    void waitForCallbacksSince(int64_t c);
    void pushNote(FactoryMIDIQueue::EventType type, uint8_t note, float velocity, float freq);

    DSPHost& host_;
    FactoryCallbackPort& port_;
    bool dspInitialized_ = false;
    bool factoryActive_ = false;
    bool factoryNoteIsPlaying_ = false;
    // Callback count at the last unpublish; the block is not rewritten before two more callbacks.
    int64_t unpublishedAt_ = -1;
};

} // namespace zv
