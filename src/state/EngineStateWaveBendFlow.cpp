// EngineState: the wave-bend waveform in motion. A main-thread clock ticks 46 times a second and
// runs the spectral flow, the flow surface or the free curvature flow; scanning and morphing
// publish on demand. Every motion ends in setVuzuvedaWaveform.
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/WaveFlowTransform.h"

namespace zv {

using namespace instr;

namespace {

constexpr float kDt = EngineState::kVuzuvedaFlowDt;
constexpr float kPi = 3.1415925f;
constexpr auto kFlowPeriod = std::chrono::nanoseconds(21'739'130);

// The samples the callback block holds now (empty without a callback state).
std::vector<float> publishedWaveform(const EngineState& s)
{
    AudioCallbackState* c = cb(s);
    if (!c) return {};
    const int64_t n = c->vuzuvedaReadableLength();
    std::vector<float> w(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i) w[static_cast<std::size_t>(i)] = rt::load(c->vuzuvedaWaveform, i);
    return w;
}

std::vector<float> smoothed(const std::vector<float>& k)
{
    const std::size_t n = k.size();
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = (k[(i + n - 1) % n] + k[i] + k[(i + 1) % n]) / 3.0f;
    return out;
}

void limitPeak(std::vector<float>& w, float above)
{
    float p = 0.0f;
    for (float v : w) p = std::max(p, std::fabs(v));
    if (p > above) {
        const float g = 1.0f / p;
        for (float& v : w) v *= g;
    }
}

// Twice integrated with the ramp of each pass removed, then scaled to peak 1 (when above 0).
std::vector<float> integrateTwice(const std::vector<float>& kappa)
{
    const std::size_t n = kappa.size();
    auto integrate = [n](const std::vector<float>& in) {
        std::vector<float> s(n, 0.0f);
        for (std::size_t k = 1; k < n; ++k) s[k] = s[k - 1] + in[k - 1];
        const float slope = s[n - 1] / static_cast<float>(n - 1);
        for (std::size_t k = 0; k < n; ++k) s[k] -= static_cast<float>(k) * slope;
        return s;
    };
    std::vector<float> u = integrate(integrate(kappa));
    limitPeak(u, 0.0f);
    return u;
}

float wrapPhase(float p)
{
    return p > 1.0f ? p - 1.0f : p;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The clock.

void EngineState::vuzuvedaStartFlowTimer()
{
    vuzuvedaStopFlowTimer();
    auto* timer = new QTimer(this); // owned by the state: it ends with it
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kFlowPeriod));
    vuzuvedaFlowDue_ = std::chrono::steady_clock::now() + kFlowPeriod;
    QPointer<QTimer> guard(timer);
    connect(timer, &QTimer::timeout, this, [this, guard] {
        vuzuvedaFlowTick();
        if (!guard || guard != vuzuvedaFlowTimer) return;
        // Each tick is due a 46th of a second after the last; a whole-millisecond interval is
        // corrected tick by tick so the rate holds. A long stall starts the schedule afresh.
        const auto now = std::chrono::steady_clock::now();
        vuzuvedaFlowDue_ += kFlowPeriod;
        if (vuzuvedaFlowDue_ < now - std::chrono::seconds(1)) vuzuvedaFlowDue_ = now + kFlowPeriod;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(vuzuvedaFlowDue_ - now);
        guard->setInterval(std::clamp<std::chrono::milliseconds>(left, std::chrono::milliseconds(0),
                                                                 std::chrono::milliseconds(22)));
    });
    timer->start();
    vuzuvedaFlowTimer = timer;
}

void EngineState::vuzuvedaStopFlowTimer()
{
    if (vuzuvedaFlowTimer) {
        vuzuvedaFlowTimer->stop();
        vuzuvedaFlowTimer->deleteLater();
    }
    vuzuvedaFlowTimer = nullptr;
}

void EngineState::vuzuvedaFlowTick()
{
    if (vuzuvedaSpectralMode.get()) {
        vuzuvedaStepSpectralFlow();
        return;
    }
    if (!vuzuvedaFlowAnchor.empty()) vuzuvedaStep2DSurface();
    if (vuzuvedaFlowActive.get() && vuzuvedaFlowAnchor.empty()) vuzuvedaStepCurvatureFlow();
}

void EngineState::vuzuvedaSetFlowVelocity(float v)
{
    if (std::isnan(v)) v = 0.0f;
    vuzuvedaFlowVelocity = std::clamp(v, -1.0f, 1.0f);
    vuzuvedaFlowActive = v != 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Curvature.

std::vector<float> EngineState::vuzuvedaCurvatureField(const std::vector<float>& w, int64_t mode)
{
    const std::size_t n = w.size();
    if (n == 0 || mode < 0 || mode > 4) return {};
    auto at = [&](std::ptrdiff_t i) {
        const auto m = static_cast<std::ptrdiff_t>(n);
        return w[static_cast<std::size_t>(((i % m) + m) % m)];
    };
    std::vector<float> k(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto i = static_cast<std::ptrdiff_t>(j);
        const float c = at(i - 1) - 2.0f * at(i) + at(i + 1);
        const float d = (at(i + 1) - at(i - 1)) * 0.5f;
        const float g = 1.0f / (d * d + 1.0f);
        switch (mode) {
        case 0: k[j] = c * g; break;
        case 1: k[j] = c * c * c * g; break;
        case 2: k[j] = (c >= 0.0f ? 1.0f : -1.0f) * std::cbrt(std::fabs(c)) * g; break;
        case 3: k[j] = -(at(i - 2) - 4.0f * at(i - 1) + 6.0f * at(i) - 4.0f * at(i + 1) + at(i + 2)); break;
        default: k[j] = c / (c * c + 1.0f) * g; break;
        }
    }
    return k;
}

void EngineState::vuzuvedaStepCurvatureFlow()
{
    if (!vuzuvedaFlowActive.get()) return;
    std::vector<float> w = publishedWaveform(*this);
    const std::size_t n = w.size();
    if (n <= 3) return;
    const float v = vuzuvedaFlowVelocity;
    std::vector<float> kappa = vuzuvedaCurvatureField(w, vuzuvedaFlowMode);
    if (kappa.empty()) return;
    if (v > 0.0f) kappa = smoothed(kappa);
    if (vuzuvedaMomentumEnabled.get()) {
        // The momentum store bounds the loop: samples beyond it are left where they are.
        const float keep = 1.0f - vuzuvedaFlowFriction.get() * kDt;
        const std::size_t m = std::min(n, vuzuvedaFlowMomentum.size());
        for (std::size_t i = 0; i < m; ++i) {
            float& mi = vuzuvedaFlowMomentum[i];
            mi = keep * (mi + v * kappa[i] * kDt);
            w[i] += mi * kDt;
        }
    } else {
        const float h = v * kDt * 8.0f;
        for (std::size_t i = 0; i < n; ++i) w[i] += h * kappa[i];
    }
    w[0] = w[n - 1];
    limitPeak(w, 1.0f);
    setVuzuvedaWaveform(w);
}

void EngineState::applyCurvatureFlowStep(std::vector<float>& state, float scale) const
{
    const std::size_t n = state.size();
    if (n <= 3) return;
    std::vector<float> kappa = vuzuvedaCurvatureField(state, vuzuvedaFlowMode);
    if (kappa.empty()) return;
    if (scale < 0.0f) kappa = smoothed(kappa);
    for (std::size_t i = 0; i < n; ++i) state[i] += kappa[i] * scale;
    state[0] = state[n - 1];
    limitPeak(state, 1.0f);
}

void EngineState::vuzuvedaStep2DSurface()
{
    const std::size_t a = vuzuvedaFlowAnchor.size();
    if (a <= 3) return;
    vuzuvedaFlowLFOPhase = wrapPhase(vuzuvedaFlowLFOPhase + vuzuvedaFlowLFORate.get() * kDt);
    const float lfoT = std::sin(2.0f * vuzuvedaFlowLFOPhase * kPi);
    const float T = std::clamp(vuzuvedaFlowBaseT.get() + lfoT * vuzuvedaFlowLFODepth.get() +
                                   vuzuvedaFlowVelocityOffset * vuzuvedaFlowVelocitySens.get(),
                               -1.0f, 1.0f);
    vuzuvedaMorphLFOPhase = wrapPhase(vuzuvedaMorphLFOPhase + vuzuvedaMorphLFORate.get() * kDt);
    const float lfoS = std::sin(2.0f * vuzuvedaMorphLFOPhase * kPi);
    const float S = std::clamp(vuzuvedaFlowBaseS.get() + lfoS * vuzuvedaMorphLFODepth.get(), 0.0f, 1.0f);
    const float delta = T - vuzuvedaFlowCurrentT;
    const int steps = std::clamp(static_cast<int>(std::floor(std::fabs(delta) * 20.0f)), 1, 5);
    const float h = delta >= 0.0f ? 0.15f : -0.15f;
    if (std::fabs(delta) > 0.001f) {
        for (std::vector<float>* st : {&vuzuvedaFlowStateA, &vuzuvedaFlowStateB})
            if (st->size() == a)
                for (int k = 0; k < steps; ++k) applyCurvatureFlowStep(*st, h);
        vuzuvedaFlowCurrentT += h * static_cast<float>(steps);
    }
    if (vuzuvedaFlowStateB.size() == a && S > 0.001f)
        setVuzuvedaWaveform(curvatureMorphWaveforms(vuzuvedaFlowStateA, vuzuvedaFlowStateB, S));
    else
        setVuzuvedaWaveform(vuzuvedaFlowStateA);
}

void EngineState::vuzuvedaSetSurfaceAnchorA()
{
    std::vector<float> w = publishedWaveform(*this);
    if (w.empty()) return;
    vuzuvedaFlowAnchor = w;
    vuzuvedaFlowStateA = std::move(w);
    vuzuvedaFlowCurrentT = 0.0f;
    vuzuvedaFlowPosition = 0.0f;
    std::fill(vuzuvedaFlowMomentum.begin(), vuzuvedaFlowMomentum.end(), 0.0f);
    log::line("[CurvatureFlow] Anchor A set (" + std::to_string(vuzuvedaFlowAnchor.size()) + " samples)");
}

void EngineState::vuzuvedaSetSurfaceAnchorB()
{
    std::vector<float> w = publishedWaveform(*this);
    if (w.empty()) return;
    vuzuvedaFlowAnchorB = w;
    vuzuvedaFlowStateB = std::move(w);
    log::line("[CurvatureFlow] Anchor B set (" + std::to_string(vuzuvedaFlowAnchorB.size()) + " samples)");
}

void EngineState::vuzuvedaResetSurface()
{
    vuzuvedaFlowStateA = vuzuvedaFlowAnchor;
    vuzuvedaFlowStateB = vuzuvedaFlowAnchorB;
    vuzuvedaFlowCurrentT = 0.0f;
    vuzuvedaFlowPosition = 0.0f;
    std::fill(vuzuvedaFlowMomentum.begin(), vuzuvedaFlowMomentum.end(), 0.0f);
    if (!vuzuvedaFlowAnchor.empty()) setVuzuvedaWaveform(vuzuvedaFlowAnchor);
}

std::vector<float> EngineState::curvatureMorphWaveforms(const std::vector<float>& a,
                                                        const std::vector<float>& b, float t)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (n <= 2) return a;
    std::vector<float> kappa(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = (i + n - 1) % n, q = (i + 1) % n;
        kappa[i] = (1.0f - t) * (a[q] + a[p] - 2.0f * a[i]) + t * (b[q] + b[p] - 2.0f * b[i]);
    }
    return integrateTwice(kappa);
}

// ---------------------------------------------------------------------------------------------
// Spectral flow.

void EngineState::vuzuvedaStepSpectralFlow()
{
    const std::vector<float> w = publishedWaveform(*this);
    const std::size_t n = w.size();
    if (n <= 3) return;
    if (!waveFlowTransform_) waveFlowTransform_ = std::make_shared<WaveFlowTransform>();
    WaveFlowTransform& t = *waveFlowTransform_;
    if (!t.forward(w)) return;
    const std::size_t H = n / 2;
    const std::size_t B = n > 15 ? n / 16 : 1;
    const auto& amps = vuzuvedaSpectralAmps.get();
    const auto& rates = vuzuvedaSpectralFlowRates.get();
    auto re = t.re(), im = t.im();
    for (std::size_t j = 1; j <= H; ++j) {
        const std::size_t band = std::min<std::size_t>((j - 1) / B, 7);
        float g = band < amps.size() && std::isfinite(amps[band]) ? amps[band] : 1.0f;
        const float r = band < rates.size() && std::isfinite(rates[band]) ? rates[band] : 0.0f;
        if (std::fabs(r) > 0.01f)
            g *= std::exp(static_cast<float>(j) / static_cast<float>(H) * r * 4.0f * kDt);
        re[j] *= g;
        im[j] *= g;
    }
    std::vector<float> out(n);
    t.inverse(out);
    limitPeak(out, 0.001f);
    setVuzuvedaWaveform(out);
}

// ---------------------------------------------------------------------------------------------
// Scan frames, morph and the motion recorder's switches.

void EngineState::vuzuvedaCaptureScanFrame()
{
    if (!cb(*this) || vuzuvedaScanFrames.size() >= 8) return;
    std::vector<float> w = publishedWaveform(*this);
    if (w.empty()) return;
    vuzuvedaScanFrames.push_back(std::move(w));
    vuzuvedaScanFrameCount = static_cast<int64_t>(vuzuvedaScanFrames.size());
    log::line("[Vuzuveda] Captured scan frame " + std::to_string(vuzuvedaScanFrameCount));
}

void EngineState::vuzuvedaClearScanFrames()
{
    vuzuvedaScanFrames.clear();
    vuzuvedaScanFrameCount = 0;
    vuzuvedaScanPosition = 0.0f;
}

void EngineState::vuzuvedaUpdateScanPosition(float position)
{
    const auto N = static_cast<int64_t>(vuzuvedaScanFrames.size());
    if (std::isnan(position)) position = 0.0f;
    const float pos = std::max(0.0f, std::min(position, static_cast<float>(N - 1)));
    vuzuvedaScanPosition = pos;
    if (N < 2) return;
    const auto i = static_cast<std::size_t>(std::floor(pos));
    const std::size_t j = std::min<std::size_t>(i + 1, static_cast<std::size_t>(N - 1));
    const float f = pos - static_cast<float>(i);
    const std::vector<float>& a = vuzuvedaScanFrames[i];
    const std::vector<float>& b = vuzuvedaScanFrames[j];
    std::vector<float> out(std::min(a.size(), b.size()));
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = (1.0f - f) * a[k] + f * b[k];
    setVuzuvedaWaveform(out);
}

void EngineState::vuzuvedaCaptureMorphA()
{
    if (std::vector<float> w = publishedWaveform(*this); !w.empty()) vuzuvedaMorphA = std::move(w);
}

void EngineState::vuzuvedaCaptureMorphB()
{
    if (std::vector<float> w = publishedWaveform(*this); !w.empty()) vuzuvedaMorphB = std::move(w);
}

void EngineState::vuzuvedaUpdateMorphPosition(float position)
{
    if (std::isnan(position)) position = 0.0f;
    vuzuvedaMorphPosition = std::clamp(position, 0.0f, 1.0f);
    if (vuzuvedaMorphA.empty() || vuzuvedaMorphB.empty() ||
        std::min(vuzuvedaMorphA.size(), vuzuvedaMorphB.size()) < 3)
        return;
    setVuzuvedaWaveform(curvatureMorphWaveforms(vuzuvedaMorphA, vuzuvedaMorphB, vuzuvedaMorphPosition));
}

void EngineState::vuzuvedaStartMotionRecording()
{
    vuzuvedaMotionSnapshots.clear();
    vuzuvedaMotionRecording = true;
    vuzuvedaMotionPlaying = false;
    vuzuvedaMotionPlayIndex = 0;
}

void EngineState::vuzuvedaStopMotionRecording() { vuzuvedaMotionRecording = false; }

void EngineState::vuzuvedaStartMotionPlayback()
{
    if (vuzuvedaMotionSnapshots.empty()) return;
    vuzuvedaMotionPlaying = true;
    vuzuvedaMotionPlayIndex = 0;
}

void EngineState::vuzuvedaStopMotionPlayback()
{
    vuzuvedaMotionPlaying = false;
    vuzuvedaMotionPlayIndex = 0;
}

} // namespace zv
