// The controller instrument and the mono synth on a headless engine with the real DSP host:
// the factory floats each parameter and note writes, lane choice, last-note priority and the
// factory MIDI ring.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

#include "InstrumentFixture.h"
#include "bridge/dsp/PFunctionRegistry.h"

namespace zv {
QString factoryResourcePath(const char* fileName); // the shared registry's file
}

namespace zv::test {
namespace {

class ControllerMonoTest : public InstrumentTest {
protected:
    uint32_t ringWrites() { return s.dspHost().readFactoryUInt32(3072); }
    uint32_t ringReads() { return s.dspHost().readFactoryUInt32(3076); }
    // The type and note of ring event k (slot k mod 16).
    std::pair<uint32_t, uint32_t> ringEvent(uint32_t k)
    {
        const int64_t at = 3088 + 16 * int64_t(k % 16);
        return {s.dspHost().readFactoryUInt32(at), s.dspHost().readFactoryUInt32(at + 4)};
    }
};

// ---------------------------------------------------------------------------------------------
// Controller instrument.

TEST_F(ControllerMonoTest, ControllerParametersWriteTheirFactoryValues)
{
    s.selectInstrument(FI::controller);
    ASSERT_TRUE(s.factoryActive.get());
    struct Row {
        int64_t index;
        float value;
        int floatIndex; // -1: nothing written
        float want;
    } rows[] = {
        {0, 2.0f, -1, 0},
        {3, 0.5f, 48, 1.0f / 24000.0f},
        {3, 0.0f, 48, 1.0f},
        {4, 0.0f, 49, 1.0f},
        {4, 0.25f, 49, 1.0f / 12000.0f},
        {5, 0.4f, 50, 0.4f},
        {6, 0.0f, 51, 0.0f},
        {6, 1.0f, 51, 1.0f / 48000.0f},
        {7, 0.9f, 64, 0.9f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "parameter " << r.index << " = " << r.value);
        s.routeFactoryParam(r.index, r.value);
        EXPECT_EQ(s.controllerParams.get()[static_cast<std::size_t>(r.index)], r.value);
        if (r.floatIndex >= 0) {
            EXPECT_FLOAT_EQ(ff(r.floatIndex), r.want);
        }
    }
    // Cutoff and resonance share the low-pass: 30 kHz is held at w = 3.0787606, 5 Hz at 20 Hz;
    // Q = resonance * 9.5 + 0.5 (the stored resonance is 0.3).
    const double w20 = 20.0 * 6.283185 / 48000.0;
    struct Filter {
        int64_t index;
        float value;
        double w, q;
    } filters[] = {{1, 30000.0f, 3.0787606, 3.35}, {1, 5.0f, w20, 3.35}, {2, 0.95f, w20, 9.525}, {2, 0.0f, w20, 0.5}};
    for (const Filter& f : filters) {
        SCOPED_TRACE(testing::Message() << "parameter " << f.index << " = " << f.value);
        s.routeControllerParam(f.index, f.value);
        const double alpha = std::sin(f.w) / (2 * f.q), a0 = 1 + alpha, c = std::cos(f.w);
        EXPECT_NEAR(ff(32), (1 - c) * 0.5 / a0, 1e-6);
        EXPECT_NEAR(ff(33), (1 - c) / a0, 1e-6);
        EXPECT_NEAR(ff(34), ff(32), 1e-9);
        EXPECT_NEAR(ff(35), -2 * c / a0, 1e-5);
        EXPECT_NEAR(ff(36), (1 - alpha) / a0, 1e-5);
    }
    s.routeControllerParam(16, 1.0f);
    EXPECT_EQ(s.controllerParams.get().size(), 16u) << "an index outside the array is ignored";

    // Stopped, a change is only stored; the next activation applies it.
    s.selectInstrument(FI::none);
    ASSERT_FALSE(s.factoryActive.get());
    s.routeControllerParam(7, 0.3f);
    EXPECT_FLOAT_EQ(ff(64), 0.9f);
    s.selectInstrument(FI::controller);
    EXPECT_FLOAT_EQ(ff(64), 0.3f);
}

TEST_F(ControllerMonoTest, ControllerNotesTakeLanesRetriggerAndRelease)
{
    s.selectInstrument(FI::controller);
    ASSERT_TRUE(s.factoryActive.get());
    s.controllerNoteOn(69, 127);
    EXPECT_FLOAT_EQ(ff(16), 440.0f / 48000.0f);
    EXPECT_EQ(ff(20), 2.0f);
    EXPECT_EQ(ff(24), 1.0f / 48000.0f);
    EXPECT_EQ(ff(28), -1.0f);
    EXPECT_EQ(ff(52), 1.0f);
    EXPECT_EQ(ff(56), 1.0f);
    for (uint8_t n : {60, 62, 64}) s.controllerNoteOn(n, 0);
    EXPECT_EQ(ff(53), 1.0f) << "velocity 0 still opens the gate";
    EXPECT_EQ(ff(57), 0.0f);
    s.controllerNoteOn(67, 100);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 67) << "the fifth note takes the oldest lane";

    s.controllerNoteOn(62, 100); // sounding on lane 2: gated off, then a lane again
    EXPECT_EQ(std::count(s.riroDurevVoiceNotes.get().begin(), s.riroDurevVoiceNotes.get().begin() + 4, 62), 1);
    lines.clear();
    s.controllerNoteOff(50);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 67) << "a note no lane holds changes nothing";
    s.controllerNoteOff(67);
    EXPECT_EQ(ff(52), 0.0f);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);

    s.riroDurevMaxVoices = 1;
    s.controllerNoteOn(72, 100);
    s.controllerNoteOn(74, 100);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 74) << "one voice: every note on lane 0";
    s.riroDurevMaxVoices = 4;

    s.selectInstrument(FI::none);
    s.controllerNoteOn(60, 100);
    EXPECT_EQ(std::count(s.riroDurevVoiceNotes.get().begin(), s.riroDurevVoiceNotes.get().end(), 60), 0)
        << "dropped while the program is not running";
}

// ---------------------------------------------------------------------------------------------
// Mono synth.

TEST_F(ControllerMonoTest, MonoParametersWriteTheirFactoryValues)
{
    s.selectInstrument(FI::fm);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_TRUE(lines.has("[Mono] factory activation complete (8-stage, 3-osc mono)"));
    EXPECT_EQ(s.instrumentMode.program().stages.size(), 8u);
    EXPECT_EQ(ff(128), 0.5f) << "the sync writes the gain";
    struct Row {
        int64_t index;
        float value;
        std::vector<std::pair<int, float>> writes;
    } rows[] = {
        {0, 0.8f, {{17, 1.6f}, {19, -0.8f}}},
        {1, 0.4f, {{33, 0.8f}, {35, -0.4f}}},
        {3, 0.6f, {{65, 0.6f}}},
        {5, 0.7f, {{48, 0.7f}}},
        {6, 0.2f, {{80, 0.2f}}},
        {9, 0.0001f, {{112, 1.0f}}},
        {9, 0.001f, {{112, 1.0f / 48.0f}}},
        {10, 0.0f, {{113, 1.0f}}},
        {11, 0.5f, {{114, 0.5f}}},
        {12, 0.0f, {{115, 0.0f}}},
        {12, 0.5f, {{115, 1.0f / 24000.0f}}},
        {13, 0.25f, {{128, 0.25f}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "parameter " << r.index << " = " << r.value);
        s.setMonoParam(r.index, r.value);
        EXPECT_EQ(s.monoParams.get()[static_cast<std::size_t>(r.index)], r.value);
        for (auto [k, v] : r.writes) EXPECT_FLOAT_EQ(ff(k), v) << "float " << k;
    }
    // Resonance rewrites the low-pass with the stored cutoff; Q runs 0.5 ... 9.525.
    struct Reso {
        float r;
        double q;
    } resos[] = {{2.0f, 9.525}, {-1.0f, 0.5}, {0.5f, 5.25}};
    const double w = 5000.0 * 6.283185 / 48000.0;
    for (const Reso& r : resos) {
        s.setMonoParam(8, r.r);
        const double alpha = std::sin(w) / (2 * r.q), a0 = 1 + alpha;
        EXPECT_NEAR(ff(100), (1 - alpha) / a0, 1e-5) << r.r;
        EXPECT_NEAR(ff(96), (1 - std::cos(w)) * 0.5 / a0, 1e-6) << r.r;
    }
    const float before = ff(32);
    s.setMonoParam(2, 12.0f);
    s.setMonoParam(4, 5.0f);
    EXPECT_EQ(ff(32), before) << "the intervals wait for the next note";
    s.setMonoParam(17, 1.0f);
    EXPECT_EQ(s.monoParams.get().size(), 17u);
}

TEST_F(ControllerMonoTest, MonoHasLastNotePriorityWithoutMemory)
{
    s.monoNoteOn(69, 127);
    ASSERT_TRUE(s.factoryActive.get()) << "a note starts the instrument";
    EXPECT_EQ(ff(16), 440.0f);
    EXPECT_NEAR(ff(32), 440.0 * std::pow(2.0, 7.0 / 12.0), 1e-3);
    const double wc = 440.0 * 6.283185 / 48000.0;
    EXPECT_NEAR(ff(64), 2 * std::cos(wc), 1e-6);
    EXPECT_NEAR(ff(67), -std::sin(wc), 1e-6);
    EXPECT_EQ(ff(128), 0.5f);
    EXPECT_TRUE(s.factoryNoteIsPlaying.get());

    const uint32_t w0 = ringWrites();
    s.monoNoteOn(72, 0);
    EXPECT_EQ(ff(128), 0.0f);
    EXPECT_EQ(ringWrites(), w0 + 1) << "velocity 0 still pushes a note-on";
    s.monoNoteOff(69);
    EXPECT_EQ(ringWrites(), w0 + 1) << "the earlier key's release is ignored";
    EXPECT_TRUE(s.factoryNoteIsPlaying.get());
    s.monoNoteOff(72);
    ASSERT_EQ(ringWrites(), w0 + 2);
    EXPECT_EQ(ringEvent(w0 + 1), (std::pair<uint32_t, uint32_t>{2, 72}));
    EXPECT_FALSE(s.factoryNoteIsPlaying.get());
    EXPECT_EQ(s.monoLastNote.get(), 72);
}

TEST_F(ControllerMonoTest, AFullMidiRingDropsTheNoteButKeepsItsPitch)
{
    s.monoNoteOn(60, 100);
    const uint32_t reads = ringReads();
    while (ringWrites() - reads < 16) s.monoNoteOn(62, 100);
    s.monoNoteOn(64, 100); // no render reads the ring: the seventeenth pending event is dropped
    EXPECT_EQ(ringWrites() - reads, 16u);
    EXPECT_NEAR(ff(16), 329.63f, 0.01f) << "the pitch is written all the same";
    render(0, 256);
    EXPECT_EQ(ringReads(), ringWrites()) << "the audio thread consumed every pending event";
}

// The loaded catalogue without one P-function, for as long as it lives: a program that uses that
// function is refused, as when the factory code cannot run it.
class CatalogueWithout {
public:
    explicit CatalogueWithout(PFunction hidden)
    {
        QFile f(factoryResourcePath("wf-factory.bin"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        original_.assign(bytes.begin(), bytes.end());
        std::vector<uint8_t> image = original_;
        const std::size_t t = image.size() - 16;
        const uint32_t code = PFunctionRegistry::readU32(image, t + 8);
        const uint16_t count = PFunctionRegistry::readU16(image, t + 6);
        for (uint32_t k = 0; k < count; ++k) {
            const std::size_t at = code + 128u * k;
            if (PFunctionRegistry::readU16(image, at) == pfunction::rawValue(hidden)) image[at] = 99; // P99: no such function
        }
        EXPECT_TRUE(PFunctionRegistry::shared().parse(image));
        EXPECT_FALSE(PFunctionRegistry::shared().record(hidden));
    }
    ~CatalogueWithout() { PFunctionRegistry::shared().parse(original_); }

private:
    std::vector<uint8_t> original_;
};

TEST_F(ControllerMonoTest, AProgramThatDoesNotStartIsReportedAndNothingIsMarkedActive)
{
    ASSERT_TRUE(s.ensureDSPHostLoaded());
    {
        SCOPED_TRACE("mono synth");
        CatalogueWithout noOscillator(PFunction::oscillator);
        s.selectInstrument(FI::fm);
        EXPECT_FALSE(s.factoryActive.get());
        EXPECT_NE(s.forthInstrument, FI::fm);
        EXPECT_TRUE(lines.has("[Mono] factory activation FAILED"));
        EXPECT_FALSE(lines.has("[Mono] factory activation complete"));
    }
    {
        SCOPED_TRACE("wave-bend synth mode");
        CatalogueWithout noTableOscillator(PFunction::vuzuVedaOscNEON);
        s.setVuzuvedaWaveform(std::vector<float>(256, 0.5f));
        s.activateVuzuveda();
        s.setVuzuvedaPlayMode(VuzuvedaPlayMode::synth);
        EXPECT_FALSE(s.factoryActive.get());
        EXPECT_EQ(cb()->activeAudioPath.load(), AudioPath::waveform);
        EXPECT_NE(cb()->vuzuvedaPolyMode.load(), 3);
        EXPECT_TRUE(lines.has("[Vuzuveda] Synth mode activation FAILED"));
        EXPECT_FALSE(lines.has("[Vuzuveda] Synth mode activated"));
    }
    // With the whole catalogue back, both start.
    s.setVuzuvedaPlayMode(VuzuvedaPlayMode::mono);
    s.setVuzuvedaPlayMode(VuzuvedaPlayMode::synth);
    EXPECT_TRUE(s.factoryActive.get());
}

} // namespace
} // namespace zv::test
