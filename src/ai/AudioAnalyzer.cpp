#include "ai/AudioAnalyzer.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "ai/PackedRealFFT.h"
#include "ai/ProjectAudioFile.h"

namespace zv {

namespace {

constexpr int kProfileFrame = 512, kProfileHop = 256, kProfileBins = 256;

} // namespace

std::variant<AudioAnalyzer::MonoAudio, QString> AudioAnalyzer::loadAudioFile(const std::string& path)
{
    auto read = readProjectAudio(path);
    if (auto* error = std::get_if<QString>(&read)) return *error;
    ProjectAudio& audio = std::get<ProjectAudio>(read);
    MonoAudio mono;
    mono.sampleRate = audio.sampleRate;
    const size_t ch = size_t(audio.channels);
    if (ch == 1) {
        mono.samples = std::move(audio.samples);
    } else {
        const size_t frames = audio.samples.size() / ch;
        mono.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i)
            mono.samples[i] = (audio.samples[i * ch] + audio.samples[i * ch + 1]) * 0.5f;
    }
    return mono;
}

SpectralProfile AudioAnalyzer::analyzeSpectrum(const std::vector<float>& samples, int64_t sampleRate)
{
    SpectralProfile p;
    p.sampleRate = sampleRate;
    p.frameCount = int64_t(samples.size());
    PackedRealFFT fft(kProfileFrame);
    if (samples.empty() || !fft.valid()) {
        p.magnitudes.assign(kProfileBins, -120.0f);
        return p;
    }
    const std::vector<float> window = PackedRealFFT::hannWindow(kProfileFrame);
    std::vector<double> sum(kProfileBins, 0.0);
    std::vector<float> frame(kProfileFrame), power(kProfileBins);
    size_t frames = 0;
    for (size_t start = 0; start + kProfileFrame <= samples.size(); start += kProfileHop) {
        for (int i = 0; i < kProfileFrame; ++i) frame[size_t(i)] = samples[start + size_t(i)] * window[size_t(i)];
        fft.forward(frame.data());
        fft.power(power.data());
        for (int k = 0; k < kProfileBins; ++k) sum[size_t(k)] += double(power[size_t(k)]) / 262144.0;
        ++frames;
    }
    p.magnitudes.resize(kProfileBins);
    for (int k = 0; k < kProfileBins; ++k) {
        const double mean = frames ? sum[size_t(k)] / double(frames) : 0.0;
        p.magnitudes[size_t(k)] = float(20.0 * std::log10((mean + 1e-20) / 10.0));
    }
    p.lufs = computeLUFS(samples, sampleRate);
    float peak = 0;
    double squares = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        squares += double(s) * double(s);
    }
    const double rms = std::sqrt(squares / double(samples.size()));
    p.dynamicRangeDB = (peak > 1e-10f && rms > 1e-10) ? float(20.0 * std::log10(peak) - 20.0 * std::log10(rms)) : 0.0f;
    return p;
}

SpectralProfile AudioAnalyzer::analyzeSpectrumStereo(const std::vector<float>& left, const std::vector<float>& right,
                                                     int64_t sampleRate)
{
    if (left.empty() || left.size() != right.size()) return analyzeSpectrum(left, sampleRate);
    std::vector<float> mid(left.size());
    double lr = 0, ll = 0, rr = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        mid[i] = (left[i] + right[i]) * 0.5f;
        lr += double(left[i]) * right[i];
        ll += double(left[i]) * left[i];
        rr += double(right[i]) * right[i];
    }
    SpectralProfile p = analyzeSpectrum(mid, sampleRate);
    const double root = std::sqrt(ll * rr);
    p.stereoWidth = root > 1e-10 ? float(std::clamp(1.0 - std::fabs(lr / root), 0.0, 1.0)) : 0.0f;
    p.sampleRate = sampleRate;
    p.frameCount = int64_t(left.size());
    return p;
}

float AudioAnalyzer::computeLUFS(const std::vector<float>& samples, int64_t sampleRate)
{
    if (samples.empty() || sampleRate <= 0 || double(samples.size()) < 0.4 * double(sampleRate)) return -120.0f;
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
        ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!st) return -120.0f;
    // In slices, so that a long file never asks the library for one huge buffer.
    constexpr size_t kSlice = 65536;
    for (size_t at = 0; at < samples.size(); at += kSlice)
        ebur128_add_frames_float(st.get(), samples.data() + at, std::min(kSlice, samples.size() - at));
    double lufs = 0;
    if (ebur128_loudness_global(st.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) return -120.0f;
    return float(lufs);
}

float AudioAnalyzer::detectPitch(const std::vector<float>& samples, int64_t sampleRate)
{
    if (samples.size() < 512 || sampleRate <= 0) return 0.0f;
    const size_t len = std::min<size_t>(samples.size(), 4096);
    const size_t minTau = std::max<size_t>(2, size_t(sampleRate / 2000));
    const size_t maxTau = std::min<size_t>(size_t(sampleRate / 50), len / 2);
    if (maxTau <= minTau + 1) return 0.0f;
    const size_t window = len - maxTau;
    // Cumulative mean normalised difference.
    std::vector<double> d(maxTau + 1, 0.0);
    double running = 0;
    for (size_t tau = 1; tau <= maxTau; ++tau) {
        double diff = 0;
        for (size_t j = 0; j < window; ++j) {
            const double delta = double(samples[j]) - double(samples[j + tau]);
            diff += delta * delta;
        }
        running += diff;
        d[tau] = running > 0 ? diff * double(tau) / running : 1.0;
    }
    for (size_t tau = minTau; tau < maxTau; ++tau) {
        if (d[tau] >= 0.1) continue;
        while (tau + 1 < maxTau && d[tau + 1] < d[tau]) ++tau;
        double t = double(tau);
        if (tau > 1 && tau + 1 <= maxTau) {
            const double a = d[tau - 1], b = d[tau], c = d[tau + 1];
            const double den = a - 2 * b + c;
            if (std::fabs(den) > 1e-12) t += 0.5 * (a - c) / den;
        }
        return t > 0 ? float(double(sampleRate) / t) : 0.0f;
    }
    return 0.0f;
}

double AudioAnalyzer::detectBPM(const std::vector<float>& samples, int64_t sampleRate)
{
    constexpr double kDefault = 120.0;
    const size_t hop = sampleRate > 0 ? size_t(sampleRate / 100) : 0;
    if (hop == 0 || samples.size() < hop * 4) return kDefault;
    // A 100 Hz energy envelope and its rises (the onset train).
    const size_t frames = samples.size() / hop;
    std::vector<double> energy(frames, 0.0), onset(frames, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        double e = 0;
        for (size_t i = 0; i < hop; ++i) e += double(samples[f * hop + i]) * samples[f * hop + i];
        energy[f] = e / double(hop);
    }
    for (size_t f = 1; f < frames; ++f) onset[f] = std::max(0.0, energy[f] - energy[f - 1]);
    const double mean = std::accumulate(onset.begin(), onset.end(), 0.0) / double(frames);
    double var = 0;
    for (double o : onset) var += (o - mean) * (o - mean);
    const double threshold = mean + std::sqrt(var / double(frames));
    size_t onsets = 0;
    for (size_t f = 1; f + 1 < frames; ++f)
        if (onset[f] > threshold && onset[f] >= onset[f - 1] && onset[f] > onset[f + 1]) ++onsets;
    if (onsets < 4) return kDefault;
    // Beats rarely fall on whole 10 ms steps: each onset is widened by a step either side before
    // the autocorrelation. Lags of 30 … 300 beats per minute; multiples of the beat period score
    // as well as the period itself, so the shortest lag close to the best wins.
    std::vector<double> wide(frames, 0.0);
    for (size_t f = 0; f < frames; ++f)
        wide[f] = std::max({onset[f], f > 0 ? onset[f - 1] : 0.0, f + 1 < frames ? onset[f + 1] : 0.0});
    std::vector<double> score(201, 0.0);
    double best = 0;
    for (size_t lag = 20; lag <= 200 && lag < frames; ++lag) {
        double acc = 0;
        for (size_t f = lag; f < frames; ++f) acc += onset[f] * wide[f - lag];
        score[lag] = acc / double(frames - lag);
        best = std::max(best, score[lag]);
    }
    size_t bestLag = 0;
    for (size_t lag = 20; lag <= 200 && bestLag == 0; ++lag)
        if (best > 0 && score[lag] >= 0.9 * best) bestLag = lag;
    if (bestLag == 0) return kDefault;
    double bpm = 6000.0 / double(bestLag);
    while (bpm < 80.0) bpm *= 2.0;
    while (bpm > 160.0) bpm /= 2.0;
    return bpm;
}

std::vector<float> AudioAnalyzer::downmixToMono(const std::vector<float>& interleaved)
{
    if (interleaved.size() < 2) return interleaved;
    std::vector<float> mono(interleaved.size() / 2);
    for (size_t j = 0; j < mono.size(); ++j) mono[j] = (interleaved[2 * j] + interleaved[2 * j + 1]) * 0.5f;
    return mono;
}

} // namespace zv
