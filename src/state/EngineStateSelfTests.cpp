// EngineState: the timed self-tests (smoke, boundary, soak), ticking at 10 Hz on the main
// thread, and the automation log they and the automation hub write.
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/Format.h"
#include "state/EngineState.h"

namespace zv {

namespace {

using Severity = AutomationLogEntry::LogSeverity;
constexpr const char* kSource = "QA";

std::string whole(double seconds) { return std::to_string(static_cast<int64_t>(seconds)); }

// One extreme of the boundary test must be held by the synth as the setter clamps it.
float expectedStored(std::string_view key, float value)
{
    if (key == "filterCutoff") return std::clamp(value * 20000.0f, 20.0f, 20000.0f) / 20000.0f;
    if (key == "filterResonance") return std::clamp(value * 0.95f, 0.0f, 0.95f) / 0.95f;
    return value;
}

bool sameValue(float a, float b) { return std::fabs(a - b) <= 1e-6f + 1e-3f * std::fabs(b); }

// The louder channel's level; not a number when either channel is not a number.
float outputLevel(const EngineState& s)
{
    const float l = s.leftRMS.get(), r = s.rightRMS.get();
    return std::isfinite(l) && std::isfinite(r) ? std::max(l, r) : std::numeric_limits<float>::quiet_NaN();
}

void dropTimer(QPointer<QTimer>& timer)
{
    if (timer) {
        timer->stop();
        timer->deleteLater(); // may be the timer whose tick is running
    }
    timer = nullptr;
}

} // namespace

const std::array<EngineState::SmokeInstrument, 21>& EngineState::smokeInstruments()
{
    using FI = ForthInstrument;
    static const std::array<SmokeInstrument, 21> table{{
        {"Synth", FI::synth},       {"Arp", FI::arp},         {"Sculptor", FI::sculptor},
        {"Reradi", FI::arcade},     {"Fiber", FI::fiber},     {"Chorus", FI::chorus},
        {"Drums", FI::drums},       {"FM", FI::fm},           {"String", FI::string},
        {"Pluck", FI::pluck},       {"Universal", FI::universal}, {"Wavetable", FI::wavetable},
        {"Noe", FI::noe},           {"GBP", FI::gbp},         {"HRS", FI::hrs},
        {"Binaural", FI::binaural}, {"VintagePoly", FI::vintagePoly}, {"Metronome", FI::metronome},
        {"Controller", FI::controller}, {"Choir", FI::choir}, {"Voice", FI::voice},
    }};
    return table;
}

const std::array<EngineState::BoundaryParam, 4>& EngineState::boundaryParams()
{
    static const std::array<BoundaryParam, 4> table{{
        {"Cutoff", "filterCutoff", 0.5f},
        {"Resonance", "filterResonance", 0.1f},
        {"LFO Depth", "lfoDepth", 0.0f},
        {"LFO Rate", "lfoRate", 4.0f},
    }};
    return table;
}

std::optional<float> EngineState::storedDemoParam(const std::string& keyPath) const
{
    const auto& p = riroDurevParams.get();
    auto at = [&](std::size_t i) { return i < p.size() ? p[i] : 0.0f; };
    if (keyPath == "filterCutoff") return riroDurevFilterCutoffFromParams() / 20000.0f;
    if (keyPath == "filterResonance") return at(4) / 0.95f;
    if (keyPath == "lfoDepth") return at(32);
    if (keyPath == "lfoRate") return at(31) * 48000.0f;
    return std::nullopt;
}

void EngineState::appendLog(const std::string& source, const std::string& message, Severity severity)
{
    AutomationLogEntry entry;
    entry.timestamp = QDateTime::currentDateTime();
    entry.source = source;
    entry.message = message;
    entry.severity = severity;
    qaLog.modify([&](auto& log) { log.push_back(std::move(entry)); });
}

void EngineState::startQA(QATestType type)
{
    stopQA();
    qaCurrentTest = type;
    qaRunning = true;
    qaProgress = 0.0;
    qaStepIndex = 0;
    const std::string raw = qatesttype::rawValue(type);
    qaMessage = "Starting " + raw + " test...";
    appendLog(kSource, "Started " + raw + " test", Severity::info);

    auto* timer = new QTimer(this);
    timer->setInterval(std::chrono::milliseconds(100));
    connect(timer, &QTimer::timeout, this, [this] { tickQA(); });
    qaTimer = timer;
    timer->start();
}

void EngineState::stopQA()
{
    dropTimer(qaTimer);
    if (qaRunning) appendLog(kSource, "Test stopped", Severity::info);
    qaRunning = false;
    qaMessage = std::string();
    qaCurrentTest.reset();
    qaStepIndex = 0;
    allNotesOff();
}

void EngineState::tickQA()
{
    if (!qaRunning || !qaCurrentTest) {
        stopQA();
        return;
    }
    switch (*qaCurrentTest) {
    case QATestType::smoke: tickSmoke(); break;
    case QATestType::boundary: tickBoundary(); break;
    case QATestType::soak: tickSoak(); break;
    }
}

namespace {

// Completion of a smoke or boundary run: the summary counts every result in the list.
void complete(EngineState& s, const std::string& text)
{
    const auto& results = s.qaResults.get();
    const auto passed = std::count_if(results.begin(), results.end(), [](const QATestResult& r) { return r.passed; });
    s.qaMessage = text;
    s.appendLog(kSource, text + " — " + std::to_string(passed) + "/" + std::to_string(results.size()) + " passed",
                Severity::info);
    s.qaRunning = false;
    dropTimer(s.qaTimer);
}

void addResult(EngineState& s, std::string instrument, std::string test, bool passed, std::string message)
{
    QATestResult r;
    r.timestamp = QDateTime::currentDateTime();
    r.instrument = std::move(instrument);
    r.test = std::move(test);
    r.passed = passed;
    r.message = std::move(message);
    s.qaResults.modify([&](auto& list) { list.push_back(std::move(r)); });
}

} // namespace

void EngineState::tickSmoke()
{
    const int64_t k = qaStepIndex;
    if (k > 146) {
        complete(*this, "Smoke test complete");
        return;
    }
    const SmokeInstrument& row = smokeInstruments()[static_cast<std::size_t>(k / 7)];
    const std::string label = row.label;
    qaProgress = static_cast<double>(k / 7) / 21.0;
    switch (k % 7) {
    case 0:
        qaMessage = "Activating " + label + "...";
        forthEnsureInstrument(row.instrument);
        break;
    case 2:
        qaMessage = "Playing note on " + label + "...";
        routeNoteOn(60, 100, 0);
        break;
    case 5: {
        const float level = outputLevel(*this);
        const bool passed = level > 0.001f; // false for a level that is not a number
        addResult(*this, label, "Smoke", passed,
                  passed ? "RMS: " + format::printf1("%.4f", level)
                         : "Silent — RMS: " + format::printf1("%.6f", level));
        appendLog(kSource, label + ": " + (passed ? "PASS" : "FAIL") + " — RMS " + format::printf1("%.4f", level),
                  passed ? Severity::pass : Severity::fail);
        routeNoteOff(60, 255);
        break;
    }
    default: break;
    }
    ++qaStepIndex;
}

void EngineState::tickBoundary()
{
    const int64_t k = qaStepIndex;
    if (k > 42) {
        complete(*this, "Boundary test complete");
        return;
    }
    qaProgress = static_cast<double>(k) / 43.0;
    if (k == 0) {
        qaMessage = "Activating RiroDurev...";
        forthEnsureInstrument(ForthInstrument::synth);
    } else if (k >= 2) {
        const int64_t j = k - 2;
        if (j > 39) {
            qaStepIndex = 43;
            return;
        }
        const BoundaryParam& row = boundaryParams()[static_cast<std::size_t>(j / 10)];
        const std::string label = row.label;
        // The extreme must have reached the synth as its setter clamps it, and the output that
        // followed the note must still be numbers.
        auto check = [&](float extreme, const char* valueText, const char* end) {
            const float expected = expectedStored(row.key, extreme);
            const std::optional<float> stored = storedDemoParam(row.key);
            const bool finite = std::isfinite(leftPeak.get()) && std::isfinite(rightPeak.get()) &&
                                std::isfinite(leftRMS.get()) && std::isfinite(rightRMS.get());
            const bool kept = stored && sameValue(*stored, expected);
            std::string message = std::string("No crash at ") + end;
            if (!kept)
                message = std::string("Value not stored at ") + end + " (expected " +
                          format::printf1("%.4f", expected) + ", holds " +
                          (stored ? format::printf1("%.4f", *stored) : std::string("nothing")) + ")";
            else if (!finite)
                message = std::string("Output not finite at ") + end;
            const bool passed = kept && finite;
            addResult(*this, "RiroDurev", label + "=" + valueText, passed, message);
            appendLog(kSource, label + "=" + valueText + ": " + (passed ? "PASS" : "FAIL"),
                      passed ? Severity::pass : Severity::fail);
            routeNoteOff(60, 255);
        };
        switch (j % 10) {
        case 0:
            qaMessage = "Testing " + label + " = 0.0...";
            applyDemoParam(row.key, 0.0f);
            break;
        case 1: routeNoteOn(60, 100, 0); break;
        case 3: check(0.0f, "0.0", "minimum"); break;
        case 5:
            qaMessage = "Testing " + label + " = 1.0...";
            applyDemoParam(row.key, 1.0f);
            break;
        case 6: routeNoteOn(60, 100, 0); break;
        case 8: check(1.0f, "1.0", "maximum"); break;
        case 9: applyDemoParam(row.key, row.restored); break;
        default: break;
        }
    }
    ++qaStepIndex;
}

void EngineState::tickSoak()
{
    const int64_t k = qaStepIndex;
    const double elapsed = static_cast<double>(k) / 10.0;
    const double d = qaSoakDuration;
    if (elapsed >= d) {
        qaMessage = "Soak test complete (" + whole(d) + "s)";
        appendLog(kSource,
                  "Soak complete — " + std::to_string(qaSoakNoteCount) + " notes, " +
                      std::to_string(qaSoakSwitchCount) + " switches",
                  Severity::info);
        qaRunning = false;
        dropTimer(qaTimer);
        return;
    }
    qaProgress = elapsed / d;
    QRandomGenerator& random = *QRandomGenerator::system();
    if (k % 30 == 0 && k > 0) {
        allNotesOff();
        const SmokeInstrument& row = smokeInstruments()[random.bounded(21)];
        forthEnsureInstrument(row.instrument);
        ++qaSoakSwitchCount;
        const std::string label = row.label;
        qaMessage = "Soak: switched to " + label + " (" + whole(elapsed) + "s / " + whole(d) + "s)";
        appendLog(kSource, "Switched to " + label, Severity::info);
    }
    if (k % 5 == 0) {
        routeNoteOn(static_cast<uint8_t>(36 + random.bounded(49)), static_cast<uint8_t>(40 + random.bounded(88)), 0);
        ++qaSoakNoteCount;
        if (k % 50 == 0) {
            const float level = outputLevel(*this);
            if (!(level >= 0.0001f)) { // a level that is not a number is no sound either
                addResult(*this, "Soak", "Silence check @ " + whole(elapsed) + "s", false, "RMS < -80dB");
                appendLog(kSource, "Silence detected at " + whole(elapsed) + "s", Severity::warning);
            }
        }
    }
    if (k % 5 == 3) allNotesOff();
    ++qaStepIndex;
}

} // namespace zv
