#pragma once
// The arpeggiators on a headless engine with the real DSP host and factory code. The step clock
// is driven buffer by buffer by the test (an injected clock): either alone, so that what it
// writes into the program's slots stays readable, or through the whole render callback.
#include <cmath>
#include <vector>

#include "InstrumentFixture.h"
#include "bridge/ArpVoice.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/Modulation.h"

namespace zv::test {

class ArpTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        resetArpStatics();
        s.setProjectBPM(120);
    }

    // The arpeggiators' type-level settings belong to the process: each test starts from the
    // values the process starts with.
    static void resetArpStatics()
    {
        using E = EngineState;
        E::arpCurrentShape = 0;
        E::analogArpCurrentShape = 0;
        E::analogArpSaturation = 0.2f;
        E::analogArpCutoff = 2400;
        E::analogArpResonance = 4.0f;
        E::analogArpFilterEnvDepth = 0.6f;
        E::analogArpFilterEnvDecay = 150;
        E::analogArpGlideRate = 0.3f;
        E::analogArpLFORate = 1.2f;
        E::analogArpLFOFilterDepth = 0.15f;
        E::analogArpLFOShape = 0;
        E::analogArpDrift = 0.15f;
        E::analogArpAccent = 0.4f;
        E::analogArpSwing = 0;
        E::analogArpAttackMs = 3;
        E::analogArpDecayMs = 200;
        E::analogArpSustainLevel = 0.3f;
        E::analogArpReleaseMs = 120;
        E::analogArpStepCount = 8;
        E::analogArpOctaveRange = 1;
        E::analogArpLatched = false;
        E::quickArpCurrentShape = 0;
        E::quickArpFilterCutoff = 6000;
        E::quickArpFilterQ = 0.707f;
        E::euclideanSteps = 8;
        E::euclideanPulses = 5;
        E::euclideanRotation = 0;
        E::euclideanPattern = {true, false, true, false, true, false, true, false};
        E::euclideanModFreq = 300;
        E::euclideanModDepth = 0.8f;
        E::euclideanFilterCenter = 2000;
        E::euclideanFilterQ = 5.0f;
        E::euclideanSaturation = 0.3f;
        E::chordArpType = E::ChordArpType::major;
        E::droneArpRate = 0.5f;
        E::randomArpChaos = 0.5f;
        E::randomArpOctaveRange = 2;
        E::bassArpOctaveLock = 2;
    }

    // A step the clock sounded: the buffer it came in (-1: the key press itself), the list entry,
    // the note written (Hz) and the gain.
    struct Step {
        int64_t buffer;
        int64_t index;
        float hz;
        float gain;
    };

    uint32_t retrigger() { return s.dspHost().readFactoryUInt32(arpvoice::kRetrigger); }

    // Runs the step clock alone for a number of buffers, as the render callback runs it before
    // the program; the program does not run, so a retrigger stays as the clock wrote it. A step
    // sounded by the key press is reported first, at buffer -1.
    std::vector<Step> clock(int64_t buffers, int64_t frames = 256)
    {
        std::vector<Step> steps;
        auto take = [&](int64_t b) {
            if (retrigger() == 1u)
                steps.push_back({b, cb()->arpStepIndex.load(), fb(arpvoice::kOscFreq), fb(arpvoice::kGain)});
            s.dspHost().writeExtParamUInt32(arpvoice::kRetrigger, 0);
        };
        take(-1);
        for (int64_t b = 0; b < buffers; ++b) {
            if (cb()->arpStepActive.load() && cb()->arpStepNoteCount.load() > 0) {
                arpStepCheck(*cb(), frames);
                arpModulate(*cb(), frames);
            }
            take(b);
        }
        return steps;
    }

    // The clock alone, noting the tick and note of every step it sounds (the key press's first).
    struct Heard {
        std::vector<int64_t> ticks;
        std::vector<int> notes;
    };
    Heard heard(int64_t buffers)
    {
        Heard h;
        auto take = [&] {
            if (retrigger() != 1u) return;
            h.ticks.push_back(cb()->arpStepTick.load());
            h.notes.push_back(midiOf(fb(arpvoice::kOscFreq)));
            s.dspHost().writeExtParamUInt32(arpvoice::kRetrigger, 0);
        };
        take();
        for (int64_t b = 0; b < buffers; ++b) {
            arpStepCheck(*cb(), 256);
            take();
        }
        return h;
    }

    static double hzOf(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
    static int midiOf(float hz) { return static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0))); }
    static std::vector<int> notesOf(const std::vector<Step>& steps)
    {
        std::vector<int> notes;
        for (const Step& st : steps) notes.push_back(midiOf(st.hz));
        return notes;
    }

    // Renders buffers through the render callback; the left channel of all of them.
    std::vector<float> render(int64_t buffers, uint32_t frames = 256)
    {
        std::vector<float> left, out(2 * frames);
        for (int64_t b = 0; b < buffers; ++b) {
            hostAudioCallback(nullptr, out.data(), frames, 0);
            for (uint32_t i = 0; i < frames; ++i) left.push_back(out[2 * i]);
        }
        return left;
    }

    // The list as MIDI notes (count entries).
    std::vector<int> listNotes()
    {
        std::vector<int> notes;
        for (int64_t i = 0; i < cb()->arpStepNoteCount.load(); ++i) notes.push_back(midiOf(cb()->arpStepNoteFreqs[i]));
        return notes;
    }
};

} // namespace zv::test
