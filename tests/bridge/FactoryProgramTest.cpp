#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "FactoryABI.h"
#include "bridge/dsp/FactoryMIDIQueue.h"
#include "bridge/dsp/FactoryProgram.h"
#include "bridge/dsp/PFunctionRegistry.h"

namespace zv {
namespace {

using S = FactoryStage;

std::optional<uint32_t> fixedOffsets(PFunction f) {
    switch (f) {
    case PFunction::gain: return 40u;
    case PFunction::oscillator: return 100u;
    default: return std::nullopt;
    }
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void putF(std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }

TEST(FactoryProgram, SerialisesByteForByte) {
    FactoryProgram p({S::gain(0.5f, true), S::oscillator(440, 1)});
    std::vector<uint8_t> block(16384, 0xAB);
    ASSERT_TRUE(p.serialize(block.data(), fixedOffsets));

    std::vector<uint8_t> golden(16384, 0xAB);
    std::fill(golden.begin(), golden.begin() + 192, 0);
    put32(golden, 0, 2);
    put32(golden, 4, 0x80000000u | 40u);
    put32(golden, 8, 100u);
    putF(golden, 64, 0.5f);
    putF(golden, 128, 440.0f);
    putF(golden, 132, 2.0f);
    putF(golden, 136, 1.0f / 48000.0f);
    putF(golden, 140, -1.0f);
    EXPECT_EQ(block, golden);
}

TEST(FactoryProgram, RefusesWhatCannotRunAndWritesNothing) {
    std::vector<uint8_t> block(16384, 0xAB);
    const std::vector<uint8_t> untouched = block;

    FactoryProgram sixteen(std::vector<S>(16, S::gain(1)));
    EXPECT_FALSE(sixteen.fitsBlock());
    EXPECT_FALSE(sixteen.serialize(block.data(), fixedOffsets));
    EXPECT_EQ(block, untouched);

    // a stage whose P-function has no code is refused, never given a placeholder offset
    FactoryProgram withSine({S::gain(1), S(PFunction::sine)});
    EXPECT_FALSE(withSine.serialize(block.data(), fixedOffsets));
    EXPECT_EQ(block, untouched);

    FactoryProgram fifteen(std::vector<S>(15, S::gain(1)));
    EXPECT_TRUE(fifteen.serialize(block.data(), fixedOffsets));
    uint32_t n;
    std::memcpy(&n, block.data(), 4);
    EXPECT_EQ(n, 15u);
}

TEST(FactoryProgram, SerialiseUsesTheLoadedCatalogue) {
    const auto& reg = PFunctionRegistry::shared();
    ASSERT_TRUE(reg.isLoaded());
    FactoryProgram p({S::gain(0.25f)});
    std::vector<uint8_t> block(16384, 0);
    ASSERT_TRUE(p.serialize(block.data()));
    uint32_t word;
    std::memcpy(&word, &block[4], 4);
    EXPECT_EQ(word, reg.record(PFunction::gain)->codeOffset);
    EXPECT_EQ(pfunction::binaryOffset(PFunction::gain), word);
    // every P-function has its record now
    for (PFunction f : pfunction::allCases()) {
        SCOPED_TRACE(pfunction::name(f));
        ASSERT_TRUE(reg.record(f));
        EXPECT_EQ(pfunction::binaryOffset(f), reg.record(f)->codeOffset);
    }
    ASSERT_TRUE(FactoryProgram({S::gainNEON(1)}).serialize(block.data()));
    std::memcpy(&word, &block[4], 4);
    EXPECT_EQ(word, reg.record(PFunction::gainNEON)->codeOffset);
    // a stage without a record refuses the whole program
    auto none = [](PFunction f) -> std::optional<uint32_t> {
        if (f == PFunction::gainNEON) return std::nullopt;
        return 64u;
    };
    EXPECT_FALSE(FactoryProgram({S::gain(1), S::gainNEON(1)}).serialize(block.data(), none));
}

TEST(PFunctionEnum, RawValuesAndKinds) {
    EXPECT_FALSE(pfunction::fromRaw(0));
    EXPECT_FALSE(pfunction::fromRaw(39));
    EXPECT_EQ(pfunction::fromRaw(7), PFunction::gain);
    EXPECT_EQ(pfunction::allCases().front(), PFunction::gain);
    EXPECT_EQ(pfunction::allCases()[12], PFunction::sine);
    EXPECT_TRUE(pfunction::isGenerator(PFunction::recurrence));
    EXPECT_FALSE(pfunction::isGenerator(PFunction::sine));
    EXPECT_EQ(pfunction::builtinOffset(PFunction::gain), 12u);
}

TEST(FactoryStage, BuildersAndPadding) {
    std::vector<float> twenty(20);
    for (int i = 0; i < 20; ++i) twenty[size_t(i)] = float(i + 1);
    S s(PFunction::gain, twenty);
    EXPECT_EQ(s.context[15], 16.0f);
    S three(PFunction::gain, {1, 2, 3});
    EXPECT_EQ(three.context[2], 3.0f);
    for (int i = 3; i < 16; ++i) EXPECT_EQ(three.context[size_t(i)], 0.0f);

    S e = S::envelope(0, 0, 0.8f, 0, 1);
    EXPECT_EQ((std::vector<float>(e.context.begin(), e.context.begin() + 7)),
              (std::vector<float>{1, 0, 0.8f, 0, 1, 0, 0}));

    // cutoff clamps: 30 kHz becomes 23,520 Hz, 5 Hz becomes 20 Hz; the plain low-pass does not clamp
    EXPECT_EQ(S::lowpassNEON(30000, 0.707f).context, S::lowpassNEON(23520, 0.707f).context);
    EXPECT_EQ(S::bandpass(5, 2).context, S::bandpass(20, 2).context);
    EXPECT_NE(S::lowpass(30000).context, S::lowpass(23520).context);

    EXPECT_EQ(std::bit_cast<uint32_t>(S::modRouter(128, 1, 0).context[0]), 128u);
    EXPECT_EQ(std::bit_cast<uint32_t>(S::noise(1, 0xDEADBEEF).context[2]), 0xDEADBEEFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(S::envelopeNEON(0.01f, 0.1f, 0.7f, 0.3f, 0, 576).context[13]),
              576u);
}

struct Shape {
    const char* name;
    FactoryProgram program;
    std::vector<std::pair<PFunction, bool>> stages; // P-function, aux
};

TEST(FactoryProgramBuilders, StageListsInOrder) {
    using P = PFunction;
    const bool A = true, M = false;
    const std::vector<float> sculpt(24, 0.5f);
    std::vector<Shape> table = {
        {"basicSynth", FactoryProgram::basicSynth(440, 2000, 0.5f),
         {{P::oscillator, M}, {P::envelope, M}, {P::biquad, M}, {P::gain, M}}},
        {"trianglePad", FactoryProgram::trianglePad(440, 2000, 0.5f),
         {{P::triangle, M}, {P::envelope, M}, {P::biquad, M}, {P::gain, M}}},
        {"detunedDuo", FactoryProgram::detunedDuo(880, 2000, 0.5f),
         {{P::oscillator, M}, {P::arithmetic, M}, {P::squarePulse, M}, {P::arithmetic, M},
          {P::envelope, M}, {P::biquad, M}, {P::gain, M}}},
        {"noiseBurst", FactoryProgram::noiseBurst(8000, 0.05f, 0.6f),
         {{P::noise, M}, {P::envelope, M}, {P::biquad, M}, {P::gain, M}}},
        {"sinePad", FactoryProgram::sinePad(440, 0.6f),
         {{P::recurrence, M}, {P::envelope, M}, {P::gain, M}}},
        {"bellTone", FactoryProgram::bellTone(880, 0.9998f, 0.5f),
         {{P::recurrence, M}, {P::recurrence, M}, {P::arithmetic, M}, {P::envelope, M}, {P::gain, M}}},
        {"tremoloPad", FactoryProgram::tremoloPad(440, 5, 0.5f, 0.8f),
         {{P::oscillator, A}, {P::recurrence, M}, {P::signalMultiply, M}, {P::envelope, M}, {P::gain, M}}},
        {"subtractive", FactoryProgram::subtractive(800, 0.9f, 0.5f),
         {{P::noise, M}, {P::biquad, M}, {P::envelope, M}, {P::gain, M}}},
        {"distortion", FactoryProgram::distortion(2, 8000, 0.7f),
         {{P::waveshaper, M}, {P::biquad, M}, {P::gain, M}}},
        {"drumKit", FactoryProgram::drumKit(0.5f),
         // three voices, each parked on the aux bus before the main bus is cleared for the next
         {{P::recurrence, M}, {P::envelope, M}, {P::gain, A}, {P::arithmetic, M}, {P::noise, M},
          {P::biquad, M}, {P::envelope, M}, {P::subMixNEON, A}, {P::arithmetic, M}, {P::noise, M},
          {P::biquad, M}, {P::envelope, M}, {P::subMixNEON, M}}},
        {"metronome", FactoryProgram::metronome(0.5f),
         {{P::recurrence, M}, {P::envelope, M}, {P::gain, M}}},
        {"noe", FactoryProgram::noe(6, 40, 200, 0.4f),
         {{P::recurrence, A}, {P::recurrence, M}, {P::signalMultiply, M}, {P::recurrence, A},
          {P::signalMultiply, M}, {P::gain, M}}},
        {"gbp", FactoryProgram::gbp(200, 40, 0.4f),
         {{P::recurrence, M}, {P::recurrence, A}, {P::signalMultiply, M}, {P::gain, M}}},
        {"hrs", FactoryProgram::hrs(110, 0.4f), {{P::additive, M}, {P::envelope, M}, {P::gain, M}}},
        {"binaural", FactoryProgram::binaural(200, 10, 0.4f),
         {{P::recurrence, M}, {P::recurrence, A}, {P::signalMultiply, M}, {P::envelope, M}, {P::gain, M}}},
        {"classicVoice", FactoryProgram::classicVoice(0.5f),
         {{P::recurrence, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M}, {P::envelope, M}, {P::gain, M}}},
        {"glottalSource", FactoryProgram::glottalSource(0.6f), {{P::recurrence, M}, {P::gain, M}}},
        {"breathyVoice", FactoryProgram::breathyVoice(0.4f),
         {{P::noise, M}, {P::biquad, M}, {P::biquad, M}, {P::slewLimiter, M}, {P::envelope, M}, {P::gain, M}}},
        {"robotVoice", FactoryProgram::robotVoice(0.3f),
         {{P::oscillator, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M}, {P::gain, M}}},
        {"nasalVoice", FactoryProgram::nasalVoice(0.4f),
         {{P::recurrence, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M},
          {P::envelope, M}, {P::gain, M}}},
        {"choirPad", FactoryProgram::choirPad(0.5f),
         {{P::triangle, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M}, {P::envelope, M}, {P::gain, M}}},
        {"vowelDrone", FactoryProgram::vowelDrone(0.3f),
         {{P::oscillator, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M}, {P::oscillator, A},
          {P::signalMultiply, M}, {P::gain, M}}},
        {"whisperVoice", FactoryProgram::whisperVoice(0.35f),
         {{P::noise, M}, {P::biquad, M}, {P::biquad, M}, {P::slewLimiter, M}, {P::envelope, M}, {P::gain, M}}},
        {"fmVoice", FactoryProgram::fmVoice(0.4f),
         {{P::recurrence, A}, {P::signalMultiply, M}, {P::oscillator, M}, {P::biquad, M},
          {P::biquad, M}, {P::biquad, M}, {P::envelope, M}, {P::gain, M}}},
        {"growlVoice", FactoryProgram::growlVoice(0.35f),
         {{P::oscillator, M}, {P::waveshaper, M}, {P::biquad, M}, {P::biquad, M}, {P::biquad, M},
          {P::envelope, M}, {P::gain, M}}},
        {"feedbackResonance", FactoryProgram::feedbackResonance(0.3f),
         {{P::oscillator, M}, {P::biquad, M}, {P::delay, M}, {P::gain, A}, {P::modRouter, M},
          {P::envelope, M}, {P::gain, M}}},
        {"selfSinging", FactoryProgram::selfSinging(0.35f),
         {{P::noise, M}, {P::biquad, M}, {P::gain, A}, {P::modRouter, M}, {P::envelope, M}, {P::gain, M}}},
        {"chaosEngine", FactoryProgram::chaosEngine(0.2f),
         {{P::oscillator, M}, {P::waveshaper, M}, {P::biquad, M}, {P::delay, M}, {P::gain, A},
          {P::modRouter, M}, {P::gain, M}}},
        {"breathingMachine", FactoryProgram::breathingMachine(0.3f),
         {{P::recurrence, A}, {P::oscillator, M}, {P::signalMultiply, M}, {P::biquad, M},
          {P::oscillator, A}, {P::modRouter, M}, {P::gain, M}}},
        {"polyphase", FactoryProgram::polyphase(0.25f),
         {{P::oscillator, M}, {P::biquad, M}, {P::gain, A}, {P::modRouter, M}, {P::oscillator, M},
          {P::biquad, M}, {P::gain, A}, {P::modRouter, M}, {P::envelope, M}, {P::gain, M}}},
        {"resonanceRatio", FactoryProgram::resonanceRatio(0.3f),
         {{P::oscillator, M}, {P::biquad, M}, {P::recurrence, A}, {P::modRouter, M},
          {P::envelope, M}, {P::gain, M}}},
        {"standingWave", FactoryProgram::standingWave(0.35f),
         {{P::oscillator, M}, {P::oscillator, M}, {P::biquad, M}, {P::delay, M}, {P::envelope, M}, {P::gain, M}}},
        {"teslaCoil", FactoryProgram::teslaCoil(0.2f),
         {{P::noise, M}, {P::biquad, M}, {P::waveshaper, M}, {P::gain, A}, {P::modRouter, M},
          {P::delay, M}, {P::envelope, M}, {P::gain, M}}},
        {"sculptorFull additive", FactoryProgram::sculptorFull(sculpt, 4),
         {{P::additive, M}, {P::waveshaper, M}, {P::arithmetic, M}, {P::biquad, M}, {P::delay, M},
          {P::triangle, A}, {P::signalMultiply, M}, {P::envelope, M}, {P::gain, M}}},
        {"sculptorFull other shape", FactoryProgram::sculptorFull(sculpt, 7),
         {{P::oscillator, M}, {P::waveshaper, M}, {P::arithmetic, M}, {P::biquad, M}, {P::delay, M},
          {P::triangle, A}, {P::signalMultiply, M}, {P::envelope, M}, {P::gain, M}}},
        {"fiberSimplified", FactoryProgram::fiberSimplified({}),
         {{P::oscillator, M}, {P::waveshaper, M}, {P::biquad, M}, {P::envelope, M}, {P::oscillator, A},
          {P::signalMultiply, M}, {P::oscillator, A}, {P::modRouter, M}, {P::oscillator, A},
          {P::modRouter, M}, {P::gain, M}}},
        {"vintagePolyNoSync", FactoryProgram::vintagePolyNoSync(0.1f, 0.5f),
         {{P::vuzuVedaOscNEON, M}, {P::vuzuVedaOscNEON, A}, {P::subMixNEON, M}, {P::noiseNEON, A},
          {P::subMixNEON, M}, {P::biquadNEON, M}, {P::envNEON, M}, {P::gainNEON, M}}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<PFunction, bool>> got;
        for (const auto& s : c.program.stages) got.emplace_back(s.pFunc, s.writesToAux);
        EXPECT_EQ(got, c.stages);
        // The drum kit's three separate voices take more stages than one voice's programs.
        EXPECT_LE(c.program.stages.size(), std::string(c.name) == "drumKit" ? FactoryProgram::kMaxStages : 11u);
    }
}

TEST(FactoryProgramBuilders, ContextValues) {
    auto b = FactoryProgram::basicSynth(440, 2000, 0.5f);
    EXPECT_FLOAT_EQ(b.stages[0].context[0], 440);
    EXPECT_FLOAT_EQ(b.stages[0].context[1], 2);
    EXPECT_FLOAT_EQ(b.stages[0].context[2], 1.0f / 48000);
    EXPECT_FLOAT_EQ(b.stages[0].context[3], -1);
    const float env[5] = {0.0020833f, 0.020833f, 0.8f, 0.020833f, 1};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(b.stages[1].context[size_t(i)], env[i], 1e-6);
    const float lp[5] = {0.015085f, 0.030170f, 0.015085f, -1.710497f, 0.770837f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(b.stages[2].context[size_t(i)], lp[i], 1e-6);
    EXPECT_FLOAT_EQ(b.stages[3].context[0], 0.5f);

    EXPECT_NEAR(FactoryProgram::detunedDuo(880, 5000, 0.5f).stages[2].context[0], 882.64f, 1e-3);

    std::vector<float> sculpt(24, 0.5f);
    sculpt[20] = 0;
    EXPECT_EQ(FactoryProgram::sculptorFull(sculpt, 7).stages[7].context[3], 0.0f);

    auto f = FactoryProgram::fiberSimplified({});
    EXPECT_NEAR(f.stages[1].context[0], 0.01f, 1e-7);
    EXPECT_EQ(f.stages[7].context[1], 0.0f);
    EXPECT_EQ(f.stages[9].context[1], 0.0f);
    EXPECT_FLOAT_EQ(f.stages[10].context[0], 0.5f);
    EXPECT_FLOAT_EQ(f.stages[4].context[0], 1.0f);
    // low-pass at -ln(0.2) * 48000 / 2pi = 12,295 Hz
    auto ref = S::lowpass(float(-std::log(0.2) * 48000.0 / (2 * M_PI)));
    EXPECT_EQ(f.stages[2].context, ref.context);

    auto fb = FactoryProgram::feedbackResonance(0.3f);
    EXPECT_EQ(fb.stages[4].context[2], fb.stages[1].context[0]); // route centre = bandpass b0
}

TEST(FactoryProgram, NoteStageIndices) {
    EXPECT_EQ(FactoryProgram({S::gain(1)}).oscillatorStageIndex(), 0);
    EXPECT_EQ(FactoryProgram({S::gain(1)}).envelopeStageIndex(), 1);
    auto withRec = FactoryProgram({S::oscillator(440, 1), S::recurrenceSine(220, 1)});
    EXPECT_EQ(withRec.oscillatorStageIndex(), -1);
    auto basic = FactoryProgram::basicSynth(440, 2000, 0.5f);
    EXPECT_EQ(basic.oscillatorStageIndex(), 0);
    EXPECT_EQ(basic.envelopeStageIndex(), 1);
}

TEST(FactoryMIDIQueue, FillsDropsAndWrapsAroundTheCounter) {
    std::vector<uint8_t> block(16384, 0);
    using Q = FactoryMIDIQueue;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(Q::pushEvent(block.data(), Q::EventType::noteOn, uint8_t(60 + i), 1, 440));
    EXPECT_FALSE(Q::pushEvent(block.data(), Q::EventType::noteOn, 99, 1, 440));
    EXPECT_EQ(Q::writeCount(block.data()), 16u);
    EXPECT_EQ(Q::pending(block.data()), 16u);

    // counters near 2^32: slots follow the count modulo 16 across the wrap
    uint32_t start = 0xFFFFFFF8u;
    std::memcpy(&block[ZV_MIDI_WRITE], &start, 4);
    std::memcpy(&block[ZV_MIDI_READ], &start, 4);
    for (uint32_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(Q::pushEvent(block.data(), Q::EventType::noteOff, uint8_t(i), 0, 0));
        const uint32_t w = start + i;
        const uint8_t* ev = &block[ZV_MIDI_EVENTS + 16 * (w % 16)];
        uint32_t type, note;
        std::memcpy(&type, ev, 4);
        std::memcpy(&note, ev + 4, 4);
        EXPECT_EQ(type, 2u);
        EXPECT_EQ(note, i);
        uint32_t r = w + 1; // consumed
        std::memcpy(&block[ZV_MIDI_READ], &r, 4);
    }
    EXPECT_EQ(Q::writeCount(block.data()), start + 20);
    Q::drain(block.data());
    EXPECT_EQ(Q::pending(block.data()), 0u);
}

} // namespace
} // namespace zv
