#include "bridge/dsp/FactoryActivation.h"

#include <atomic>
#include <charconv>
#include <string>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "FactoryABI.h"
#include "platform/Log.h"

namespace zv {

namespace {
// Shortest round-trip form, "1.0" rather than "1" (the log's float style).
std::string floatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

float noteFrequency(uint8_t note) {
    return 440.0f * std::pow(2.0f, (float(note) - 69.0f) / 12.0f);
}
} // namespace

void FactoryActivation::installNoteStages(DSPHost& host, const FactoryProgram& program) {
    host.initFactoryMIDI(program.oscillatorStageIndex(), program.envelopeStageIndex());
}

bool FactoryActivation::ensureDSPHostLoaded() {
    if (!port_.hasCallbackState()) {
        port_.startHeadless();
        if (!port_.hasCallbackState()) {
            log::line("[ensureDSPHostLoaded] callbackState still nil after startHeadless");
            return false;
        }
    }
    if (!dspInitialized_) {
        if (!host_.initJIT()) {
            log::line("[ensureDSPHostLoaded] DSPHost JIT init failed");
            return false;
        }
        dspInitialized_ = true;
    }
    if (!host_.factoryLoaded.load() && !host_.loadFactoryBinary()) {
        log::line("[ensureDSPHostLoaded] failed to load wf-factory.bin");
        return false;
    }
    if (!port_.callbackHasDSPHost()) std::memset(port_.factoryDregState(), 0, DSPHost::kDregBytes);
    port_.attachDSPHost(&host_);
    return true;
}

void FactoryActivation::waitForCallbacksSince(int64_t c) {
    if (c < 0) return;
    // two more callbacks after the unpublish: the one that may have seen the program published
    // has finished
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (port_.callbacksRunning() && port_.callbackCount() < c + 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            log::line("[Factory] audio callback stalled; rewriting the program without it");
            return;
        }
        // a buffer lasts milliseconds: sleep rather than spin the main thread through it
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool FactoryActivation::activateFactory(const FactoryProgram& program) {
    if (factoryActive_) return false;
    if (!port_.audioEngineActive()) port_.startAudio();
    if (!ensureDSPHostLoaded()) {
        log::line("[Factory] ensureDSPHostLoaded failed; cannot activate");
        return false;
    }
    if (!program.isRunnable()) {
        log::line("[Factory] program refused: " + std::to_string(program.stages.size()) +
                  " stages, or a stage without factory code");
        return false;
    }
    // a program unpublished a moment ago may still be running in the callback
    waitForCallbacksSince(unpublishedAt_);
    host_.writeFactoryProgram(program);
    host_.drainFactoryMIDIQueue();
    installNoteStages(host_, program);
    factoryActive_ = true;
    if (port_.hasCallbackState()) {
        std::memset(port_.factoryDregState(), 0, DSPHost::kDregBytes);
        port_.setArpStepActive(false);
        port_.setArpStepGateOpen(false);
        port_.setChoirActive(false);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        port_.setCallbackFactoryActive(true);
        log::line(std::string("[Factory] Published to audio callback — ") +
                  (host_.usingNativeFactory() ? "built-in code active" : "direct trampoline call active"));
    } else {
        log::line("[Factory] ERROR: callbackState still nil after ensureDSPHostLoaded!");
    }
    log::line("[Factory] Activated with " + std::to_string(program.stages.size()) + "-stage program (DSPHost " +
              (host_.usingNativeFactory() ? "built-in code" : "trampoline") + ")");
    return true;
}

bool FactoryActivation::switchFactoryProgram(const FactoryProgram& program) {
    if (!factoryActive_) return false;
    if (!program.isRunnable()) {
        log::line("[Factory] switch refused: " + std::to_string(program.stages.size()) +
                  " stages, or a stage without factory code");
        return false;
    }
    const bool hasState = port_.hasCallbackState();
    if (hasState) {
        port_.setArpStepActive(false);
        if (port_.arpStepGateOpen()) {
            pushNote(FactoryMIDIQueue::EventType::noteOff, 60, 0, 0);
            port_.setArpStepGateOpen(false);
        }
    }
    port_.clearArpHeldNotes();
    if (hasState) port_.setCallbackFactoryActive(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // never rewrite a block the audio thread may be running
    if (hasState) waitForCallbacksSince(port_.callbackCount());
    host_.drainFactoryMIDIQueue();
    host_.writeFactoryProgram(program);
    if (hasState) std::memset(port_.factoryDregState(), 0, DSPHost::kDregBytes);
    installNoteStages(host_, program);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (hasState) port_.setCallbackFactoryActive(true);

    const int64_t e = program.envelopeStageIndex();
    const int64_t ctx = 64 + 64 * e;
    log::line("[Factory] Switched to " + std::to_string(program.stages.size()) +
              "-stage program envIdx=" + std::to_string(e) +
              " gate=" + floatText(host_.readFactoryFloat(ctx + 16)) +
              " level=" + floatText(host_.readFactoryFloat(ctx + 20)) +
              " stage=" + floatText(host_.readFactoryFloat(ctx + 24)) +
              " midi:w=" + std::to_string(FactoryMIDIQueue::writeCount(host_.factoryParamsBuffer)) +
              "/r=" + std::to_string(FactoryMIDIQueue::readCount(host_.factoryParamsBuffer)));
    return true;
}

void FactoryActivation::deactivateFactory() {
    if (!factoryActive_) return;
    if (port_.hasCallbackState()) {
        port_.setCallbackFactoryActive(false);
        port_.setArpStepActive(false);
        port_.setArpStepGateOpen(false);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        unpublishedAt_ = port_.callbackCount();
    }
    factoryActive_ = false;
    log::line("[Factory] Deactivated");
}

void FactoryActivation::pushNote(FactoryMIDIQueue::EventType type, uint8_t note, float velocity,
                                 float freq) {
    // a full ring drops the event without a word
    host_.pushFactoryMIDIEvent(type, note, velocity, freq);
}

void FactoryActivation::factoryNoteOn(uint8_t note, uint8_t velocity) {
    if (!factoryActive_) {
        log::line("[Factory] noteOn DROPPED — factory not active");
        return;
    }
    pushNote(FactoryMIDIQueue::EventType::noteOn, note, float(velocity) / 127.0f,
             noteFrequency(note));
    factoryNoteIsPlaying_ = true;
}

void FactoryActivation::factoryNoteOff(uint8_t note) {
    if (!factoryActive_) return;
    pushNote(FactoryMIDIQueue::EventType::noteOff, note, 0, 0);
    factoryNoteIsPlaying_ = false;
}

} // namespace zv
