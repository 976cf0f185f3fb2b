#include "views/pianoroll/PunchRecorder.h"

#include <algorithm>
#include <cmath>

#include "state/ClipEditOps.h"
#include "state/EngineState.h"

namespace zv {

PunchRecorder::Transport PunchRecorder::Transport::of(EngineState& s)
{
    Transport t;
    t.position = [&s] { return s.positionSamples.get(); };
    t.isPlaying = [&s] { return s.isPlaying.get(); };
    t.isRecording = [&s] { return s.isRecording.get(); };
    t.setRecording = [&s](bool on) { s.setRecording(on); };
    t.seek = [&s](uint64_t at) { s.seek(at); };
    t.play = [&s] { s.play(); };
    return t;
}

PunchRecorder::PunchRecorder(EngineState& state) : PunchRecorder(state, Transport::of(state)) {}

PunchRecorder::PunchRecorder(EngineState& state, Transport transport) : state_(state), transport_(std::move(transport))
{
    currentPosition = transport_.position();
}

uint64_t PunchRecorder::punchIn() const { return state_.punchInSamples(); }
uint64_t PunchRecorder::punchOut() const { return state_.punchOutSamples(); }
bool PunchRecorder::punchEnabled() const { return state_.punchEnabled(); }

double PunchRecorder::sampleRate() const
{
    const uint32_t r = state_.loadedSampleRate.get();
    return r != 0 ? double(r) : 48000.0;
}

double PunchRecorder::samplesPerBeat() const { return bpm > 0 ? sampleRate() * 60.0 / bpm : sampleRate(); }

uint64_t PunchRecorder::preRollSamples() const
{
    const double s = double(std::max<int64_t>(preRollBars, 0)) * 4.0 * samplesPerBeat();
    return uint64_t(std::trunc(s));
}

uint64_t PunchRecorder::punchDuration() const
{
    const uint64_t in = punchIn(), out = punchOut();
    return out > in ? out - in : 0;
}

double PunchRecorder::punchProgress() const
{
    const uint64_t d = punchDuration(), in = punchIn();
    if (d == 0 || currentPosition < in) return 0;
    if (currentPosition > punchOut()) return 1;
    return double(currentPosition - in) / double(d);
}

bool PunchRecorder::canPlayPreRoll() const { return punchIn() != 0 && punchIn() < punchOut(); }

QString PunchRecorder::positionBarsBeats() const
{
    if (bpm <= 0) return "-:--";
    const double b = double(currentPosition) / samplesPerBeat();
    const long long bar = (long long)(b / 4) + 1;
    const long long beat = (long long)(std::fmod(b, 4.0)) + 1;
    return QString::asprintf("%lld:%lld", bar, beat);
}

QString PunchRecorder::punchLengthText() const
{
    const uint64_t d = punchDuration();
    if (d == 0) return {};
    const double seconds = double(d) / sampleRate();
    return QString::asprintf("%.2fs / %.1f beats", seconds, seconds / (60.0 / bpm));
}

QString PunchRecorder::formatTimeCompact(uint64_t samples, double rate)
{
    if (samples == 0) return "--:--";
    const long long whole = (long long)(double(samples) / rate);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

QString PunchRecorder::timeDisplay(uint64_t samples, double rate)
{
    if (samples == 0) return "--:--.---";
    const double s = double(samples) / rate;
    const long long whole = (long long)s;
    const long long ms = (long long)((s - double(whole)) * 1000.0);
    return QString::asprintf("%lld:%02lld.%03lld", whole / 60, whole % 60, ms);
}

void PunchRecorder::tick()
{
    currentPosition = transport_.position();
    const uint64_t in = punchIn(), out = punchOut();
    if (!transport_.isRecording()) startedRecording_ = false;
    if (autoRecordEnabled && punchEnabled() && transport_.isPlaying() && !transport_.isRecording() && in != 0 &&
        currentPosition >= in && currentPosition < out) {
        transport_.setRecording(true);
        startedRecording_ = transport_.isRecording();
    }
    // Only a recording the punch started stops at punch-out; one the user started runs on.
    if (startedRecording_ && transport_.isRecording() && punchEnabled() && out != 0 && currentPosition >= out) {
        transport_.setRecording(false);
        startedRecording_ = false;
        autoRecordEnabled = false;
    }
}

void PunchRecorder::setIn() { state_.setPunchInHere(); }

void PunchRecorder::setOut()
{
    if (punchIn() < transport_.position()) state_.setPunchOutHere();
}

void PunchRecorder::arm()
{
    if (punchEnabled()) {
        state_.setPunchEnabled(false);
        autoRecordEnabled = false;
        return;
    }
    state_.setPunchEnabled(true);
    state_.armPunchRecording();
    autoRecordEnabled = true;
}

void PunchRecorder::clearPunchPoints()
{
    state_.setPunchEnabled(false);
    setPunchPoints(state_, 0, 0);
    autoRecordEnabled = false;
}

void PunchRecorder::playWithPreRoll()
{
    const uint64_t in = punchIn();
    if (in == 0 || in >= punchOut()) return;
    const uint64_t pre = preRollSamples();
    const uint64_t start = pre < in ? in - pre : 0;
    state_.armPunchRecording();
    autoRecordEnabled = true;
    transport_.seek(start);
    if (!transport_.isPlaying()) transport_.play();
}

void PunchRecorder::bpmDown() { bpm = std::max(bpm - 1, 20.0); }
void PunchRecorder::bpmUp() { bpm = std::min(bpm + 1, 300.0); }

} // namespace zv
