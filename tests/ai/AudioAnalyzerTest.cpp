// The file measurements of the analysis displays: the averaged spectrum and its floors, the
// integrated loudness, pitch and tempo of known signals, and reading files (mono mix, errors).
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "ai/AudioAnalyzer.h"
#include "bridge/files/WavWriter.h"

namespace zv::test {
namespace {

std::vector<float> sine(double hz, double peak, size_t n, double rate = 48000)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = float(peak * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return v;
}

// A click of 10 ms every beat.
std::vector<float> clicks(double bpm, double seconds, double rate = 48000)
{
    std::vector<float> v(size_t(seconds * rate), 0.0f);
    const size_t period = size_t(rate * 60.0 / bpm);
    for (size_t start = 0; start < v.size(); start += period)
        for (size_t i = 0; i < size_t(rate / 100) && start + i < v.size(); ++i)
            v[start + i] = 0.8f * float(std::sin(2 * std::numbers::pi * 1000 * double(i) / rate));
    return v;
}

TEST(AudioAnalyzer, SpectrumPeaksAtTheToneAndKeepsItsFloors)
{
    // 3000 Hz at 48 kHz is bin 32 of 512 points.
    const SpectralProfile p = AudioAnalyzer::analyzeSpectrum(sine(3000, 0.5, 48000), 48000);
    ASSERT_EQ(p.magnitudes.size(), 256u);
    EXPECT_EQ(std::max_element(p.magnitudes.begin(), p.magnitudes.end()) - p.magnitudes.begin(), 32);
    // Power of bin 32: (2·|X|)² / 512² with |X| = 0.5 · Σw / 2 for the normalised window.
    const double sumW = 0.8165 * 512, amp = 2 * 0.5 * sumW / 2;
    EXPECT_NEAR(p.magnitudes[32], 20 * std::log10((amp * amp / 262144.0 + 1e-20) / 10), 0.05);
    EXPECT_EQ(p.frameCount, 48000);
    EXPECT_EQ(p.sampleRate, 48000);
    EXPECT_NEAR(p.dynamicRangeDB, 3.01, 0.02); // a sine: peak over RMS

    struct Case {
        size_t n;
        float level, lufs;
    };
    for (const Case& c : {Case{0, -120, -120}, Case{511, -420, -120}}) {
        SCOPED_TRACE(c.n);
        const SpectralProfile q = AudioAnalyzer::analyzeSpectrum(std::vector<float>(c.n, 0.1f), 48000);
        ASSERT_EQ(q.magnitudes.size(), 256u);
        EXPECT_FLOAT_EQ(q.magnitudes[10], c.level);
        EXPECT_FLOAT_EQ(q.lufs, c.lufs);
    }
}

TEST(AudioAnalyzer, IntegratedLoudnessOfKnownSignals)
{
    // A 1 kHz sine peaking at −20 dBFS on one channel reads −23 LUFS.
    EXPECT_NEAR(AudioAnalyzer::computeLUFS(sine(1000, 0.1, 48000 * 3), 48000), -23.0, 0.1);
    // The gate leaves out the silent half.
    std::vector<float> half = sine(1000, 0.1, 48000 * 6);
    std::fill(half.begin(), half.begin() + 48000 * 3, 0.0f);
    EXPECT_NEAR(AudioAnalyzer::computeLUFS(half, 48000), -23.0, 0.3); // blocks across the edge count
    EXPECT_FLOAT_EQ(AudioAnalyzer::computeLUFS({}, 48000), -120.0f);
    EXPECT_FLOAT_EQ(AudioAnalyzer::computeLUFS(sine(1000, 0.1, 19199), 48000), -120.0f); // under one block
    EXPECT_FLOAT_EQ(AudioAnalyzer::computeLUFS(std::vector<float>(96000, 0.0f), 48000), -120.0f);
}

TEST(AudioAnalyzer, PitchAndTempo)
{
    for (double hz : {110.0, 440.0, 1000.0}) {
        SCOPED_TRACE(hz);
        EXPECT_NEAR(AudioAnalyzer::detectPitch(sine(hz, 0.5, 8192), 48000), hz, hz * 0.01);
    }
    EXPECT_EQ(AudioAnalyzer::detectPitch(sine(440, 0.5, 511), 48000), 0.0f);
    EXPECT_EQ(AudioAnalyzer::detectPitch(std::vector<float>(4096, 0.0f), 48000), 0.0f);

    for (double bpm : {90.0, 120.0, 150.0}) {
        SCOPED_TRACE(bpm);
        EXPECT_NEAR(AudioAnalyzer::detectBPM(clicks(bpm, 10), 48000), bpm, bpm * 0.03);
    }
    EXPECT_NEAR(AudioAnalyzer::detectBPM(clicks(60, 10), 48000), 120, 3); // folded into 80 … 160
    EXPECT_EQ(AudioAnalyzer::detectBPM(std::vector<float>(48000, 0.0f), 48000), 120.0);
    EXPECT_EQ(AudioAnalyzer::detectBPM({}, 48000), 120.0);
}

TEST(AudioAnalyzer, StereoWidthAndDownmix)
{
    const auto l = sine(500, 0.5, 4800);
    auto inverted = l;
    for (float& v : inverted) v = -v;
    EXPECT_NEAR(AudioAnalyzer::analyzeSpectrumStereo(l, l, 48000).stereoWidth, 0.0f, 1e-4);
    EXPECT_NEAR(AudioAnalyzer::analyzeSpectrumStereo(l, inverted, 48000).stereoWidth, 0.0f, 1e-4);
    EXPECT_NEAR(AudioAnalyzer::analyzeSpectrumStereo(l, std::vector<float>(4800, 0.0f), 48000).stereoWidth, 0.0f, 1e-4);
    const auto other = sine(730, 0.5, 4800);
    EXPECT_GT(AudioAnalyzer::analyzeSpectrumStereo(l, other, 48000).stereoWidth, 0.9f);
    EXPECT_EQ(AudioAnalyzer::analyzeSpectrumStereo(l, std::vector<float>(10, 0.0f), 48000).frameCount, 4800);

    EXPECT_EQ(AudioAnalyzer::downmixToMono({0.5f, 0.1f, -1.0f, 0.0f, 0.7f}), (std::vector<float>{0.3f, -0.5f}));
    EXPECT_EQ(AudioAnalyzer::downmixToMono({0.7f}), (std::vector<float>{0.7f}));
}

TEST(AudioAnalyzer, ReadsFilesAsMonoAndSaysWhyItCannot)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const std::vector<float>& samples, uint16_t channels) {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        files::WavFormat f;
        f.channels = channels;
        std::ofstream out(path, std::ios::binary);
        out << *files::canonicalWavHeader(f, samples.size() * sizeof(float));
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
        return path;
    };
    auto stereo = AudioAnalyzer::loadAudioFile(write("s.wav", {0.5f, 0.1f, -1.0f, 0.0f}, 2));
    ASSERT_TRUE(std::holds_alternative<AudioAnalyzer::MonoAudio>(stereo));
    EXPECT_EQ(std::get<AudioAnalyzer::MonoAudio>(stereo).samples, (std::vector<float>{0.3f, -0.5f}));
    EXPECT_EQ(std::get<AudioAnalyzer::MonoAudio>(stereo).sampleRate, 48000);
    auto three = AudioAnalyzer::loadAudioFile(write("t.wav", {0.5f, 0.1f, 0.9f}, 3));
    ASSERT_TRUE(std::holds_alternative<AudioAnalyzer::MonoAudio>(three));
    EXPECT_EQ(std::get<AudioAnalyzer::MonoAudio>(three).samples, (std::vector<float>{0.3f}));

    const std::string bad = dir.filePath(QStringLiteral("bad.wav")).toStdString();
    std::ofstream(bad) << "not audio";
    for (const std::string& path : {bad, dir.filePath(QStringLiteral("missing.wav")).toStdString()}) {
        auto r = AudioAnalyzer::loadAudioFile(path);
        ASSERT_TRUE(std::holds_alternative<QString>(r));
        EXPECT_FALSE(std::get<QString>(r).isEmpty());
    }
}

} // namespace
} // namespace zv::test
