// Instrument tracks on instruments of their own: the render callback's cost per 256-frame buffer
// with one, and with eight, poly-synth tracks each holding four notes from a clip, as a fraction of
// the 5.33 ms budget and against one track measured in the same run (the cost should grow about
// linearly).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CallbackRig.h"
#include "bridge/arrangement/ArrangementPlayback.h"

namespace {

using namespace zv::bench;

double g_oneTrackNs = 0.0;

void heldChords(Rig& rig, int tracks)
{
    auto& s = *rig.s;
    for (int i = 0; i < tracks; ++i) s.addArrangementTrack("Poly " + std::to_string(i + 1), zv::ForthInstrument::synth, 0);
    s.audioEngineActive = true;
    s.syncTrackInstruments();
    for (int i = 0; i < tracks; ++i) {
        zv::MIDIClip clip = zv::MIDIClip::empty(0, 4000, 0);
        for (uint8_t note : {60, 64, 67, 71}) {
            zv::MidiNoteData n;
            n.note = uint8_t(note + i);
            n.velocity = 100;
            n.startSample = 0;
            n.durationSamples = 4000 * 24000;
            clip.notes.push_back(n);
        }
        s.timelineMidiClips.modify([&](auto& m) { m[s.arrangement.get()[std::size_t(i)].id] = {clip}; });
    }
    s.syncTrackInstruments();
    s.pollMidiClips();
    s.seek(0);
    s.play();
    std::vector<float> out(2 * kFrames);
    for (int b = 0; b < 8; ++b) hostAudioCallback(nullptr, out.data(), kFrames, 0);
}

void BM_EmptyCallback(benchmark::State& st) { measureEmptyCallback(st); }

void BM_InstrumentTracksFourNotesEach(benchmark::State& st)
{
    Rig rig;
    const int tracks = int(st.range(0));
    heldChords(rig, tracks);
    if (rig.s->trackInstrumentNote(0) != "") {
        st.SkipWithError("the tracks did not get instruments of their own");
        return;
    }
    const double ns = timeCallback(st);
    reportHeld(st, ns);
    if (tracks == 1) g_oneTrackNs = ns;
    st.counters["x_one_track"] = g_oneTrackNs > 0 ? ns / g_oneTrackNs : 0.0;
    rig.s->transportStop();
}

} // namespace

BENCHMARK(BM_EmptyCallback);
BENCHMARK(BM_InstrumentTracksFourNotesEach)->Arg(1)->Arg(8);
ZV_BENCHMARK_MAIN_WITH_APP()
