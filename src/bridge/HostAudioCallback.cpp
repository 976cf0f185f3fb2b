#include "bridge/HostAudioCallback.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/ClipNoteScheduler.h"
#include "bridge/DrumStepClock.h"
#include "bridge/EffectsBus.h"
#include "bridge/Modulation.h"
#include "bridge/SMEBatchProcessor.h"
#include "bridge/TrackChains.h"
#include "bridge/TrackInstruments.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/dsp/DSPHost.h"

namespace zv {

using rt::ld;
using rt::st;

namespace {

void writeStderr(const char* line) {
    // One write call: no stdio buffer, no lock.
    ssize_t n = ::write(2, line, std::strlen(line));
    (void)n;
}

std::atomic<NanReportSink> g_nanSink{&writeStderr};

uint64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Denormals would stall the filters; set flush-to-zero once per render thread.
void setFlushToZero() {
    thread_local bool done = false;
    if (done) return;
    done = true;
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#elif defined(__aarch64__)
    uint64_t fpcr;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    asm volatile("msr fpcr, %0" ::"r"(fpcr | (1ull << 24)));
#endif
}

float* factoryParams(DSPHost* h) { return reinterpret_cast<float*>(h->factoryParamsBuffer); }

char* appendText(char* p, char* end, const char* s) {
    while (*s != '\0' && p < end) *p++ = *s++;
    return p;
}

void reportNaN(AudioCallbackState& s) {
    char line[256];
    char* p = line;
    char* end = line + sizeof(line) - 2;
    auto flag = [](bool b) { return b ? "true" : "false"; };
    p = appendText(p, end, "[AUDIO] NaN/Inf detected in output! path=");
    p = appendText(p, end, audioPathName(ld(s.activeAudioPath)));
    p = appendText(p, end, " factoryActive=");
    p = appendText(p, end, flag(ld(s.factoryActive)));
    p = appendText(p, end, " arpActive=");
    p = appendText(p, end, flag(ld(s.arpStepActive)));
    p = appendText(p, end, " psModActive=");
    p = appendText(p, end, flag(ld(s.psModActive)));
    p = appendText(p, end, " choirActive=");
    p = appendText(p, end, flag(ld(s.choirActive)));
    *p++ = '\n';
    *p = '\0';
    g_nanSink.load(std::memory_order_relaxed)(line);
}

float waveRead(const float* w, int64_t L, double pos) {
    const double fl = std::floor(pos);
    int64_t i = static_cast<int64_t>(fl) % L;
    if (i < 0) i += L;
    const int64_t j = (i + 1) % L;
    const float a = rt::load(w, i);
    const float b = rt::load(w, j);
    return a + (b - a) * static_cast<float>(pos - fl);
}

void renderFactoryPath(AudioCallbackState& s, float* out, int64_t F, DSPHost* h) {
    // A host without its parameter block cannot take parameter writes or run programs.
    if (h != nullptr && h->factoryParamsBuffer == nullptr) h = nullptr;
    DrumStepClock::shared().render(&s, h, F);
    if (ld(s.arpStepActive) && ld(s.arpStepNoteCount) > 0) {
        arpStepCheck(s, F);
        arpModulate(s, F);
    }
    if (ld(s.vintagePolySeqActive) && h != nullptr) {
        const int64_t sps = ld(s.vintagePolySeqSamplesPerStep);
        if (sps >= 1) {
            const int64_t elapsed = ld(s.vintagePolySeqElapsedSamples) + F;
            if (elapsed < sps) {
                st(s.vintagePolySeqElapsedSamples, elapsed);
            } else {
                st(s.vintagePolySeqElapsedSamples, elapsed - sps);
                const int64_t len = std::clamp<int64_t>(ld(s.vintagePolySeqLength), 1, 64);
                const int64_t idx = (ld(s.vintagePolySeqStepIndex) + 1) % len;
                st(s.vintagePolySeqStepIndex, idx);
                const bool on = rt::load(s.vintagePolySeqSteps, idx);
                const bool open = ld(s.vintagePolySeqGateOpen);
                if (on && !open) {
                    for (int k = 116; k < 120; ++k) rt::store(factoryParams(h), k, 1.0f);
                    st(s.vintagePolySeqGateOpen, true);
                } else if (!on && open) {
                    for (int k = 116; k < 120; ++k) rt::store(factoryParams(h), k, 0.0f);
                    st(s.vintagePolySeqGateOpen, false);
                }
            }
        }
    }
    riroDurevModulate(s, F);
    vintagePolyLoudnessModes(s, F);
    const float coeff = ld(s.psGlideCoeff);
    if (ld(s.psGlideActive) && coeff > 0.0f && h != nullptr) {
        for (int k = 0; k < 4; ++k) {
            float cur = ld(s.psGlideCurrentFreq[k]);
            cur += (ld(s.psGlideTargetFreq[k]) - cur) * (1.0f - coeff);
            st(s.psGlideCurrentFreq[k], cur);
            if (cur > 0.0f) rt::store(factoryParams(h), 16 + k, cur / 48000.0f);
        }
    }
    if (ld(s.factoryActive) && h != nullptr && h->factoryLoaded.load(std::memory_order_acquire)) {
        if (h->processFactory(out, F, s.factoryDregState)) {
            DSPHost::calmRegisters(s.factoryDregState);
            for (int64_t i = 0; i < 2 * F; ++i) out[i] = DSPHost::roundPeak(out[i]);
            // The program's send buses are heard through the callback's sends.
            const int64_t n = std::min<int64_t>(F, static_cast<int64_t>(DSPHost::kSendFloats));
            if (h->sendABuffer != nullptr && h->sendBBuffer != nullptr) {
                for (int64_t i = 0; i < n; ++i) {
                    s.sendBufferA[i] += h->sendABuffer[i];
                    s.sendBufferB[i] += h->sendBBuffer[i];
                }
            }
        }
    }
    if (ld(s.choirActive) && !ld(s.factoryActive) && h != nullptr &&
        h->choirLoaded.load(std::memory_order_acquire) && h->extParamsBuffer != nullptr) {
        choirMicroVariation(s);
        bool fading[4];
        for (int v = 0; v < 4; ++v) {
            const uint32_t age = ld(s.choirVoiceOnsetAge[v]);
            fading[v] = age < 240;
            if (fading[v])
                rt::store(h->extParamsBuffer, 52 + 4 * v,
                          static_cast<float>(age) / 240.0f * ld(s.choirVoiceTargetVel[v]));
        }
        std::memset(s.choirMonoScratch, 0, static_cast<size_t>(F) * sizeof(float));
        if (h->processChoir(s.choirMonoScratch, F, s.choirDregState)) {
            for (int64_t i = 0; i < F; ++i) {
                const float m = 0.5f * s.choirMonoScratch[i];
                out[2 * i] += m;
                out[2 * i + 1] += m;
            }
        }
        for (int v = 0; v < 4; ++v) {
            if (!fading[v]) continue;
            const uint64_t age = uint64_t(ld(s.choirVoiceOnsetAge[v])) + uint64_t(F);
            st(s.choirVoiceOnsetAge[v], static_cast<uint32_t>(std::min<uint64_t>(age, 0xFFFFFFFEull)));
            rt::store(h->extParamsBuffer, 52 + 4 * v, ld(s.choirVoiceTargetVel[v]));
        }
    }
}

void renderWaveformPath(AudioCallbackState& s, float* out, int64_t F) {
    const int64_t bl = std::min<int64_t>(ld(s.bulletWaveformLength), 4096);
    if (ld(s.bulletPlaying) && bl > 0) {
        int64_t pos = ld(s.bulletPosition);
        if (pos < 0 || pos >= bl) pos = 0;
        for (int64_t i = 0; i < F; ++i) {
            const float v = rt::load(s.bulletWaveform, pos);
            out[2 * i] += v;
            out[2 * i + 1] += v;
            if (++pos >= bl) pos = 0;
        }
        st(s.bulletPosition, pos);
        int64_t sent = ld(s.bulletBuffersSent) + 1;
        if (sent >= ld(s.bulletBufferCap)) sent = 0;
        st(s.bulletBuffersSent, sent);
    }
    // The flag and the gates are read before the acquire fence of the length, so the note
    // parameters written before them are seen.
    const bool vPlaying = ld(s.vuzuvedaPlaying);
    bool gate[4];
    for (int j = 0; j < 4; ++j) gate[j] = rt::load(s.vuzuvedaVoiceGates, j) != 0;
    const int64_t L = s.vuzuvedaReadableLength();
    if (vPlaying && L > 0) {
        const double Ld = static_cast<double>(L);
        const float* w = s.vuzuvedaWaveform;
        double lastPhase;
        if (ld(s.vuzuvedaPolyMode) == 0) {
            double ph = ld(s.vuzuvedaPhase);
            // A shorter new cycle wraps the phase; it is never reset.
            if (!std::isfinite(ph) || ph < 0.0) ph = 0.0;
            else if (ph >= Ld) ph = std::fmod(ph, Ld);
            const double inc = ld(s.vuzuvedaPhaseIncrement);
            const float vel = ld(s.vuzuvedaVelocity);
            for (int64_t i = 0; i < F; ++i) {
                const float v = vel * waveRead(w, L, ph);
                out[2 * i] += v;
                out[2 * i + 1] += v;
                ph += inc;
                if (ph >= Ld) ph -= Ld;
                if (ph >= Ld || ph < 0.0 || !std::isfinite(ph)) ph = std::fmod(std::fabs(ph), Ld);
            }
            st(s.vuzuvedaPhase, ph);
            lastPhase = ph;
        } else {
            const float d = ld(s.vuzuvedaDriftAmount);
            if (d > 0.0f) {
                for (int j = 0; j < 4; ++j) {
                    float p = rt::load(s.vuzuvedaDriftPhases, j) + static_cast<float>(F) / 48000.0f;
                    if (p >= 1.0f) p -= 1.0f;
                    rt::store(s.vuzuvedaDriftPhases, j, p);
                }
            }
            double phase[4], inc[4];
            float vel[4];
            for (int j = 0; j < 4; ++j) {
                phase[j] = rt::load(s.vuzuvedaVoicePhases, j);
                if (!std::isfinite(phase[j]) || phase[j] < 0.0) phase[j] = 0.0;
                else if (phase[j] >= Ld) phase[j] = std::fmod(phase[j], Ld);
                inc[j] = rt::load(s.vuzuvedaVoiceIncs, j);
                if (d > 0.0f)
                    inc[j] *= 1.0 + d * std::sin(2.0 * std::numbers::pi *
                                                 rt::load(s.vuzuvedaDriftPhases, j)) * 0.01;
                vel[j] = rt::load(s.vuzuvedaVoiceVels, j);
            }
            for (int64_t i = 0; i < F; ++i) {
                float sum = 0.0f;
                for (int j = 0; j < 4; ++j) {
                    if (!gate[j]) continue;
                    sum += vel[j] * waveRead(w, L, phase[j]);
                    phase[j] += inc[j];
                    if (phase[j] >= Ld) phase[j] -= Ld;
                    if (phase[j] >= Ld || phase[j] < 0.0 || !std::isfinite(phase[j]))
                        phase[j] = std::fmod(std::fabs(phase[j]), Ld);
                }
                out[2 * i] += 0.25f * sum;
                out[2 * i + 1] += 0.25f * sum;
            }
            for (int j = 0; j < 4; ++j) rt::store(s.vuzuvedaVoicePhases, j, phase[j]);
            lastPhase = phase[0];
        }
        int64_t p = static_cast<int64_t>(std::floor(lastPhase)) % L;
        st(s.vuzuvedaPosition, p < 0 ? p + L : p);
    }
    if (ld(s.vuzuvedaFormantEnabled) && vPlaying) {
        float c[15];
        for (int i = 0; i < 15; ++i) c[i] = rt::load(s.vuzuvedaFormantCoeffs, i);
        float* st4 = s.vuzuvedaFormantState;
        for (int64_t i = 0; i < F; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                const float x = out[2 * i + ch];
                float y = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float* q = c + 5 * k;
                    float& s1 = st4[4 * k + 2 * ch];
                    float& s2 = st4[4 * k + 2 * ch + 1];
                    const float yk = q[0] * x + s1;
                    s1 = s2 + q[1] * x - q[3] * yk;
                    s2 = q[2] * x - q[4] * yk;
                    y += yk;
                }
                out[2 * i + ch] = y;
            }
        }
    }
}

// The loaded file plays where the playhead is: after a start, seek or loop wrap its source node
// goes on from the playhead (in its own frames, at its playback rate).
void locateLoadedFile(AudioGraphState& g, uint64_t position) {
    graphwalk::SourceRecord* r = g.sourceRecord(AudioGraphState::kLoadedFileNode);
    const float rate = std::atomic_ref<float>(r->playbackRate).load(std::memory_order_relaxed);
    const double at = double(position) * double(rate > 0.0f ? rate : 1.0f);
    std::atomic_ref<uint64_t>(r->posInt).store(uint64_t(at), std::memory_order_relaxed);
    std::atomic_ref<float>(r->posFrac).store(float(at - std::floor(at)), std::memory_order_relaxed);
}

// Steps 5 to 13 for one block of at most kMaxRenderFrames frames; `in` is the block's audio
// input (interleaved stereo) or null; `arrangement` plays the timeline's clips into the graph's
// track nodes, when there is one.
void renderBlock(AudioCallbackState& s, const float* in, float* out, int64_t F, ArrangementPlayer* arrangement) {
    DSPHost* h = s.dspHost.load(std::memory_order_acquire);
    if (F > 0) {
        std::memset(out, 0, static_cast<size_t>(2 * F) * sizeof(float));
        const size_t n = static_cast<size_t>(std::min<int64_t>(F, AudioCallbackState::kSendFloats));
        std::memset(s.sendBufferA, 0, n * sizeof(float));
        std::memset(s.sendBufferB, 0, n * sizeof(float));
    }
    // Automation ramps: each sets its parameter to its end value.
    if (h != nullptr && h->factoryParamsBuffer != nullptr &&
        h->factoryLoaded.load(std::memory_order_acquire)) {
        const int64_t count = s.getAutomationRampCount();
        constexpr int64_t kBlockFloats = DSPHost::kFactoryBlockBytes / sizeof(float);
        for (int64_t i = 0; i < count; ++i) {
            const auto [index, start, end] = s.getAutomationRamp(i);
            (void)start;
            if (!(index >= 0.0f) || index >= static_cast<float>(kBlockFloats)) continue;
            rt::store(factoryParams(h), static_cast<int64_t>(index), end);
        }
    }
    // A stem of an audio track renders without the instrument.
    if (!ld(s.instrumentSilenced)) {
        switch (ld(s.activeAudioPath)) {
        case AudioPath::factory: renderFactoryPath(s, out, F, h); break;
        case AudioPath::waveform: renderWaveformPath(s, out, F); break;
        case AudioPath::none: break;
        }
    }
    if (ld(s.printCaptureActive)) {
        const int64_t pos = std::clamp<int64_t>(ld(s.printCaptureWritePos), 0,
                                                AudioCallbackState::kPrintCaptureFloats);
        if (pos == 0) st(s.printCaptureStartPosition, ld(s.position));
        const int64_t n = std::min(AudioCallbackState::kPrintCaptureFloats - pos, 2 * F);
        if (n > 0) std::memcpy(s.printCaptureBuffer + pos, out, static_cast<size_t>(n) * sizeof(float));
        // Release: the main thread copies the samples below the position it reads.
        s.printCaptureWritePos.store(pos + n, std::memory_order_release);
        if (pos + n > AudioCallbackState::kPrintCaptureFloats - 1) st(s.printCaptureActive, false);
    }
    const bool running = ld(s.running);
    bool instrumentsHeard = false;
    // Tracks that monitor the input play it through their channels; otherwise monitoring joins
    // the master bus below.
    TrackChains& chains = TrackChains::shared();
    AudioGraphState* g = s.graphState.get();
    const bool tracksMonitor = arrangement != nullptr && g != nullptr && s.graphWalk && in != nullptr &&
                               ld(s.monitorInput) && chains.monitorsInput() &&
                               g->populated.load(std::memory_order_acquire);
    bool tracksLive = false;
    if (arrangement != nullptr && g != nullptr && F > 0) {
        const uint32_t tracks = std::min<uint32_t>(g->trackNodes.load(std::memory_order_acquire),
                                                   AudioGraphState::kMaxTrackNodes);
        auto* const* bufs = reinterpret_cast<float* const*>(g->bufPtrs);
        arrangement->render(bufs, tracks, uint32_t(F));
        // Instrument tracks play into their nodes while they are heard (the buffers are cleared
        // by the clips' render only while clips are walked).
        TrackInstruments& instruments = TrackInstruments::shared();
        instrumentsHeard = instruments.beginBlock(running, uint32_t(F)) > 0;
        tracksLive = arrangement->walking() || instrumentsHeard || tracksMonitor;
        if (tracksLive && !arrangement->walking())
            for (uint32_t i = 0; i < tracks; ++i) std::memset(bufs[i], 0, size_t(F) * 2 * sizeof(float));
        if (h != nullptr)
            instruments.render(*h, instrumentsHeard ? bufs : nullptr, tracks, uint32_t(F), s.sendBufferA, s.sendBufferB);
        // Each track's own channel, then its sends taken before the fader.
        if (tracksLive && g->populated.load(std::memory_order_acquire)) {
            chains.process(bufs, tracks, uint32_t(F), tracksMonitor ? in : nullptr);
            g->mixPreFaderSends(s.sendBufferA, s.sendBufferB, static_cast<uint64_t>(F), 2);
        }
    }
    if (running || tracksLive) {
        if (g != nullptr && s.graphWalk && g->populated.load(std::memory_order_acquire) && F > 0) {
            if (arrangement != nullptr && arrangement->jumped()) locateLoadedFile(*g, ld(s.position));
            GraphWalkContext ctx = g->makeContext(static_cast<uint64_t>(F), 2);
            s.graphWalk->call(ctx);
            const float* gout = g->outputBuffer;
            const float scale = g->outputScale.load(std::memory_order_relaxed);
            for (int64_t i = 0; i < 2 * F; ++i) out[i] += scale * gout[i];
            g->mixSends(s.sendBufferA, s.sendBufferB, static_cast<uint64_t>(F), 2);
            g->measureNodePeaks(static_cast<uint64_t>(F), 2);
        }
    }
    if (running) s.advancePosition(static_cast<uint64_t>(F));
    // The effects bus: the instrument's chain, the inserts and the compiled graph, on the mix.
    if (EffectsBus* fx = s.effectsBus.load(std::memory_order_acquire); fx != nullptr && F > 0)
        fx->process(out, static_cast<uint32_t>(F), s.graphWalk.get());
    // Input monitoring joins the master bus: the master equaliser and gain shape it like the rest.
    if (in != nullptr && ld(s.monitorInput) && !tracksMonitor)
        for (int64_t i = 0; i < 2 * F; ++i) out[i] += in[i];
    const float retA = ld(s.sendReturnA);
    const float retB = ld(s.sendReturnB);
    if ((retA > 0.001f || retB > 0.001f) && F > 0) {
        const int64_t n = std::min<int64_t>(F, AudioCallbackState::kSendFloats);
        for (int64_t i = 0; i < n; ++i) {
            const float v = retB * s.sendBufferB[i] + retA * s.sendBufferA[i];
            out[2 * i] += v;
            out[2 * i + 1] += v;
        }
    }
    if (ld(s.smeMasterEQEnabled) && s.smeBatchProcessor) s.smeBatchProcessor->processStereoEQ(out, F);
    const float master = ld(s.masterGain) * ld(s.midiExpression);
    if (master != 1.0f)
        for (int64_t i = 0; i < 2 * F; ++i) out[i] *= master;
    bool marked = false;
    for (int64_t i = 0; i < 2 * F; ++i) {
        const float x = out[i];
        if (!std::isfinite(x)) {
            out[i] = 0.0f;
            marked = true;
        } else if (x > 1.0f || x < -1.0f) {
            out[i] = std::tanh(x);
        }
    }
    if (marked && ld(s.nanReportCount) <= 2) {
        st(s.nanReportCount, ld(s.nanReportCount) + 1);
        reportNaN(s);
    }
}

} // namespace

uint64_t getHostAudioCallbackPtr() { return reinterpret_cast<uint64_t>(&hostAudioCallback); }

void setNanReportSink(NanReportSink sink) { g_nanSink.store(sink != nullptr ? sink : &writeStderr); }

} // namespace zv

void zv::renderCallbackState(AudioCallbackState& s, const float* input, float* output, uint32_t frames) {
    setFlushToZero();
    const uint64_t startNs = monotonicNs();

    // The input's peak is shown whether or not it is monitored. A buffer holding a non-finite
    // sample is dropped whole: neither mixed nor measured.
    float inPeak = 0.0f;
    const float* in = input;
    if (in != nullptr) {
        for (uint32_t i = 0; i < 2 * frames && in != nullptr; ++i) {
            const float a = std::fabs(in[i]);
            if (!std::isfinite(a)) in = nullptr;
            else inPeak = std::max(inPeak, a);
        }
        if (in == nullptr) inPeak = 0.0f;
    }
    st(s.inputPeak, inPeak);

    // Every buffer the engine owns is sized for kMaxRenderFrames at least: longer host buffers are
    // rendered block by block.
    ArrangementPlayback* playback = s.arrangement.load(std::memory_order_acquire);
    ArrangementPlayer* arrangement = playback != nullptr ? &playback->player() : nullptr;
    if (arrangement != nullptr) arrangement->enter();
    for (uint32_t done = 0; done < frames || done == 0;) {
        uint32_t n = std::min(frames - done, kMaxRenderFrames);
        // A seek asked for is taken here; a block ends at the loop end, so the wrap falls on its
        // sample.
        if (arrangement != nullptr) n = arrangement->beginBlock(s.position, ld(s.running), n);
        // A drum step starts a block of its own, so that it sounds on its sample.
        if (const int64_t step = DrumStepClock::shared().framesUntilNextStep(&s); step > 0 && step < int64_t(n))
            n = uint32_t(step);
        // So does a clip note: what is due now is played, and the block ends where the next is due.
        ClipNoteScheduler& clips = ClipNoteScheduler::shared();
        n = clips.play(ld(s.position), n, ld(s.running), clips.audioSink());
        renderBlock(s, in != nullptr ? in + size_t(done) * 2 : nullptr, output + size_t(done) * 2, n, arrangement);
        if (arrangement != nullptr) arrangement->endBlock(s.position, n);
        done += n;
        if (n == 0) break;
    }
    if (arrangement != nullptr) arrangement->leave();

    // Meters over the whole buffer.
    float pl = 0.0f, pr = 0.0f, sl = 0.0f, sr = 0.0f;
    for (uint32_t i = 0; i < frames; ++i) {
        const float l = output[2 * i];
        const float r = output[2 * i + 1];
        pl = std::max(pl, std::fabs(l));
        pr = std::max(pr, std::fabs(r));
        sl += l * l;
        sr += r * r;
    }
    st(s.peakL, pl);
    st(s.peakR, pr);
    st(s.rmsL, frames > 0 ? std::sqrt(sl / float(frames)) : 0.0f);
    st(s.rmsR, frames > 0 ? std::sqrt(sr / float(frames)) : 0.0f);

    // Scope: fill the half the index names, then flip the index.
    const int32_t wi = s.scopeWriteIndex.load(std::memory_order_relaxed);
    const int64_t count = std::min<int64_t>(2 * int64_t(frames), AudioCallbackState::kScopeFloats);
    float* scope = wi == 0 ? s.scopeBufferA : s.scopeBufferB;
    for (int64_t i = 0; i < count; ++i) rt::store(scope, i, output[i]);
    (wi == 0 ? s.scopeFrameCountA : s.scopeFrameCountB).store(count / 2, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    s.scopeWriteIndex.store(1 - wi, std::memory_order_release);
    s.masterTap.write(output, frames);

    st(s.lastCallbackDurationNs, monotonicNs() - startNs);
    incrementCallbackGeneration();
}

void zv::renderOffline(AudioCallbackState& s, float* output, uint32_t frames) {
    audioCallbackHeartbeat.fetch_add(1, std::memory_order_relaxed);
    if (output != nullptr) renderCallbackState(s, nullptr, output, frames);
}

extern "C" void hostAudioCallback(const float* input, float* output, uint32_t frames,
                                  uintptr_t reserved) {
    using namespace zv;
    (void)reserved;
    audioCallbackHeartbeat.fetch_add(1, std::memory_order_relaxed);
    if (output == nullptr) return;
    AudioCallbackState* sp = loadGlobalCallbackState();
    if (sp == nullptr) {
        std::memset(output, 0, size_t(frames) * 2 * sizeof(float));
        return;
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    renderCallbackState(*sp, input, output, frames);
}
