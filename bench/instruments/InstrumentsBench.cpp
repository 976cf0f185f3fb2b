// Instruments through the real render callback, cost per 256-frame buffer as a fraction of the
// 5.33 ms buffer budget and against the same callback with no instrument (measured in the same
// run): the poly synth with four held notes on the four lanes, every other instrument with one
// held note, the vintage poly with eight keys and its sequencer, the chorus with four notes, the
// master arpeggiator with 128 steps at 300 BPM; and the buffers from routeNoteOn
// to the first non-zero sample.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "CallbackRig.h"
#include "bridge/AudioCallbackState.h"

namespace {

using zv::bench::kBudgetNs;
using zv::bench::kFrames;
using zv::bench::Rig;
using zv::bench::timeCallback;
using zv::bench::reportHeld;

void BM_EmptyCallback(benchmark::State& st) { zv::bench::measureEmptyCallback(st); }

void BM_PolySynthFourNotes(benchmark::State& st)
{
    Rig rig;
    rig.s->activateRiroDurev();
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("poly program did not start");
        return;
    }
    for (uint8_t note : {60, 64, 67, 71}) rig.s->routeNoteOn(note, 100, 0);
    reportHeld(st, timeCallback(st));
}

// The vintage poly with eight keys held (its four lanes all sounding, the older keys stolen) and
// its gate sequencer stepping every buffer.
void BM_VintagePolyEightKeysSequencer(benchmark::State& st)
{
    Rig rig;
    rig.s->forthEnsureInstrument(zv::ForthInstrument::vintagePoly);
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("vintage poly program did not start");
        return;
    }
    for (uint8_t note : {48, 52, 55, 59, 60, 64, 67, 71}) rig.s->routeNoteOn(note, 100, 0);
    rig.s->vintagePolySetSeqLength(16);
    for (int64_t k = 0; k < 16; k += 2) rig.s->vintagePolySetSeqStep(k, true);
    rig.s->engine->callbackState->arpStepSamplesPerStep = kFrames;
    rig.s->vintagePolySetSeqEnabled(true);
    reportHeld(st, timeCallback(st));
}

// The chorus with four keys held.
void BM_ChorusFourNotes(benchmark::State& st)
{
    Rig rig;
    rig.s->forthEnsureInstrument(zv::ForthInstrument::chorus);
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("chorus program did not start");
        return;
    }
    for (uint8_t note : {60, 64, 67, 71}) rig.s->routeNoteOn(note, 100, 0);
    reportHeld(st, timeCallback(st));
}

void BM_NoteOnLatency(benchmark::State& st)
{
    Rig rig;
    rig.s->activateRiroDurev();
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("poly program did not start");
        return;
    }
    rig.s->setRiroDurevADSR(0.002f, 0.1f, 0.9f, 0.01f);
    std::vector<float> out(2 * kFrames);
    double buffers = 0;
    int64_t notes = 0;
    for (auto _ : st) {
        rig.s->routeNoteOn(69, 127, 0);
        int b = 1;
        for (; b <= 64; ++b) {
            hostAudioCallback(nullptr, out.data(), kFrames, 0);
            bool heard = false;
            for (float v : out) heard = heard || v != 0.0f;
            if (heard) break;
        }
        buffers += b;
        ++notes;
        rig.s->allNotesOff();
        for (int k = 0; k < 200; ++k) hostAudioCallback(nullptr, out.data(), kFrames, 0);
    }
    st.counters["buffers_to_sound"] = buffers / static_cast<double>(notes ? notes : 1);
}

// The master arpeggiator stepping through a sequence of 128 steps at 300 BPM (a step every
// 2400 samples), with ratchets and chances on some steps, held by one key.
void BM_MasterArpeggiator128Steps300BPM(benchmark::State& st)
{
    Rig rig;
    rig.s->forthEnsureInstrument(zv::ForthInstrument::arp);
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("arpeggiator program did not start");
        return;
    }
    std::vector<int64_t> offsets(128);
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<int64_t>(i % 25) - 12;
    rig.s->setArpSequence(offsets);
    for (int64_t k = 0; k < 128; k += 4) rig.s->setArpStepRatchet(k, 3);
    for (int64_t k = 1; k < 128; k += 3) rig.s->setArpStepProbability(k, 60);
    rig.s->setArpTempo(300);
    rig.s->setArpModLFORate(2);
    rig.s->setArpModFilterDepth(0.3f);
    rig.s->routeNoteOn(48, 100, 0);
    reportHeld(st, timeCallback(st));
}

// One held note on each instrument (the drum kit: all three groups hit on every beat at 120 bpm).
struct HeldInstrument {
    const char* name;
    void (*choose)(zv::EngineState&);
};
const HeldInstrument kHeld[] = {
    {"drums", [](zv::EngineState& s) { s.selectInstrument(zv::ForthInstrument::drums); }},
    {"universal", [](zv::EngineState& s) { s.selectInstrument(zv::ForthInstrument::universal); }},
    {"wavetable", [](zv::EngineState& s) { s.selectInstrument(zv::ForthInstrument::wavetable); }},
    {"bullet", [](zv::EngineState& s) { s.activateBullet(); }},
    {"sample player",
     [](zv::EngineState& s) {
         s.selectInstrument(zv::ForthInstrument::arcade);
         s.arcadeGenerateWaveform(zv::EngineState::ArcadeWaveform::saw);
         s.arcadeSetPlayMode(1);
     }},
    {"sculptor", [](zv::EngineState& s) { s.selectInstrument(zv::ForthInstrument::sculptor); }},
    {"fiber", [](zv::EngineState& s) { s.selectInstrument(zv::ForthInstrument::fiber); }},
    {"partials", [](zv::EngineState& s) { s.selectInstrument(zv::ForthInstrument::string); }},
    {"synth maker", [](zv::EngineState& s) { s.handleDezavOroraCommand(13, 0); }},
};

void BM_InstrumentHeldNote(benchmark::State& st)
{
    const HeldInstrument& h = kHeld[st.range(0)];
    st.SetLabel(h.name);
    Rig rig;
    h.choose(*rig.s);
    const bool drums = st.range(0) == 0;
    if (!drums) rig.s->routeNoteOn(57, 100, 0);
    std::vector<float> out(2 * kFrames);
    int64_t n = 0;
    double ns = 0;
    for (auto _ : st) {
        if (drums && n % 94 == 0) // a beat at 120 bpm is 93.75 buffers
            for (uint8_t note : {36, 38, 42}) rig.s->routeNoteOn(note, 110, 0);
        const auto t0 = std::chrono::steady_clock::now();
        hostAudioCallback(nullptr, out.data(), kFrames, 0);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
        ++n;
    }
    reportHeld(st, ns / static_cast<double>(n ? n : 1));
}

} // namespace

BENCHMARK(BM_EmptyCallback);
BENCHMARK(BM_InstrumentHeldNote)->DenseRange(0, 8);
BENCHMARK(BM_PolySynthFourNotes);
BENCHMARK(BM_VintagePolyEightKeysSequencer);
BENCHMARK(BM_ChorusFourNotes);
BENCHMARK(BM_MasterArpeggiator128Steps300BPM);
BENCHMARK(BM_NoteOnLatency)->Iterations(20);

ZV_BENCHMARK_MAIN_WITH_APP()
