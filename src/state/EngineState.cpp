// EngineState: construction and teardown, change announcements, preferred devices and audio
// warnings, members created on first use, the waveform view's visible range, the instrument
// label, the entrainment session switch and the class-level tables.
#include "state/EngineState.h"

#include <QMetaObject>
#include <QTimeZone>
#include <cmath>

#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/dsp/FactoryActivation.h"
#include "bridge/dsp/FactoryProgram.h"
#include "bridge/dsp/LoudnessMeasurement.h"
#include "bridge/audio/AudioDeviceMonitor.h"
#include "bridge/audio/AudioWatchdog.h"
#include "bridge/audio/ForthAudioEngine.h"
#include "bridge/control/ForthParamBridge.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/files/ForthDecodeEngine.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Settings.h"
#include "state/TrackInstrumentHost.h"

namespace zv {

EngineState::EngineState(uint32_t sampleRate, uint32_t bufferSize, QObject* parent)
    : QObject(parent),
      dezavOroraChain(this),
      playgroundSelectedPFunc(this, PFunction::oscillator),
      vocalChainStages(this)
{
    // Defaults are the member initialisers; nothing done during construction is announced.
    automationRampScratch.modify([](auto& v) { v.reserve(32); });
    audioDeviceMonitor = std::make_shared<AudioDeviceMonitor>();

    currentSampleRate = sampleRate;
    currentBufferSize = bufferSize;

    installEffectGraph();
    auto newEngine = std::make_shared<ZelvarEngine>(sampleRate, bufferSize);
    newEngine->effectsBus = effectsBus_;
    installEngineCallbacks(*newEngine);
    engine = std::move(newEngine);

    QPointer<EngineState> weak(this);
    AudioWatchdog::Requests requests;
    requests.heartbeat = [] { return audioCallbackHeartbeat.load(std::memory_order_relaxed); };
    requests.hostRunning = [weak] { return weak && weak->audioEngineActive.get(); };
    requests.raiseAudioWarning = [weak](const QString& text) {
        if (weak) weak->raiseAudioWarning(text.toStdString());
    };
    requests.attemptAudioRestart = [weak] {
        if (weak) weak->attemptAudioRestart();
    };
    audioWatchdog = std::make_shared<AudioWatchdog>(this, std::move(requests));

    Settings settings;
    if (settings.contains(keys::preferredOutputUID))
        preferredOutputUID_ = settings.value(keys::preferredOutputUID).toString().toStdString();
    if (settings.contains(keys::preferredInputUID))
        preferredInputUID_ = settings.value(keys::preferredInputUID).toString().toStdString();

    for (const auto& device : AudioDeviceMonitor::allOutputDevices())
        knownAudioDeviceUIDs_.insert(device.uid.toStdString());

    auto& hub = Notifications::shared();
    connect(&hub, &Notifications::zvAudioDeviceDied, this,
            [this](const QVariant&) { handleActiveDeviceDied(); });
    connect(&hub, &Notifications::zvAudioDeviceListChanged, this,
            [this](const QVariant&) { handleDeviceListChanged(); });
    connect(&hub, &Notifications::zvAudioDeviceSampleRateChanged, this,
            [this](const QVariant& info) { handleDeviceSampleRateChanged(info); });
    installVocalFeature();
    installVoiceFeatures();
    installArpeggiators();
    installSynthFeatures();
    installMidiClips();
    installMidiMapping();
    constructing_ = false;
}

EngineState::~EngineState()
{
    constructing_ = true; // nothing is announced while tearing down
    if (QTimer* link = displayLink.get()) link->stop();
    if (forthParamBridge) forthParamBridge->disconnect();
    // The host stops before the engine withdraws the state its callback reads.
    if (forthDawEngine) forthDawEngine->stop();
    forthDawEngine.reset();
    if (const auto& e = engine.get()) e->stop();
    // The watchdog thread may still ask for work; it holds this state weakly and stops here.
    if (const auto& dog = audioWatchdog.get()) dog->stop();
}

void EngineState::installEngineCallbacks(ZelvarEngine& target)
{
    // Each callback holds the state weakly: once it is gone they do nothing.
    QPointer<EngineState> weak(this);
    // The timeline's MIDI clips live here, not in the engine's tracks: each undo step keeps them.
    target.captureUndoAttachment = [weak]() -> std::any {
        if (!weak) return {};
        return weak->timelineMidiClips.get();
    };
    target.restoreUndoAttachment = [weak](std::any clips) {
        using Clips = std::map<std::string, std::vector<MIDIClip>>;
        if (auto* c = std::any_cast<Clips>(&clips); c && weak) weak->timelineMidiClips = std::move(*c);
    };
    target.onNoteOn = [weak](uint8_t note, uint8_t velocity, uint8_t channel) {
        if (weak) weak->routeNoteOn(note, velocity, channel);
    };
    target.onNoteOff = [weak](uint8_t note) {
        if (weak) weak->routeNoteOff(note, 255);
    };
    target.onCC = [weak](uint8_t controller, uint8_t value, uint8_t channel) {
        if (weak) weak->routeMidiCC(controller, value, channel);
    };
    target.onHeadlessStarted = [weak]() {
        if (weak) (void)weak->ensureDSPHostLoaded();
    };
}

void EngineState::announceChange()
{
    if (constructing_) return;
    ++announcementCount_;
    changeFlush_.request(this, [this] { emit changed(); });
}

bool EngineState::testAndSetPendingUpdate() { return pendingUpdate_.exchange(true); }
void EngineState::clearPendingUpdate() { pendingUpdate_.store(false); }
bool EngineState::pendingUpdate() const { return pendingUpdate_.load(); }

// ---------------------------------------------------------------------------------------------
// Preferred devices.

namespace {
void storePreference(const char* key, const std::optional<std::string>& uid)
{
    Settings settings;
    if (uid) settings.setValue(key, QString::fromStdString(*uid));
    else settings.remove(key);
    settings.sync();
}
} // namespace

void EngineState::setPreferredOutputUID(std::optional<std::string> uid)
{
    preferredOutputUID_ = std::move(uid);
    storePreference(keys::preferredOutputUID, preferredOutputUID_);
}

void EngineState::setPreferredInputUID(std::optional<std::string> uid)
{
    preferredInputUID_ = std::move(uid);
    storePreference(keys::preferredInputUID, preferredInputUID_);
}

void EngineState::raiseAudioWarning(const std::string& message)
{
    const std::string line = "[audio] " + message;
    audioWarnings.modify([&](auto& warnings) {
        warnings.push_back(line);
        if (warnings.size() > kMaxAudioWarnings)
            warnings.erase(warnings.begin(), warnings.end() - static_cast<std::ptrdiff_t>(kMaxAudioWarnings));
    });
    log::line("⚠️ " + line);
}

// ---------------------------------------------------------------------------------------------
// Members created on first use.

DSPHost& EngineState::dspHost()
{
    if (!dspHost_) dspHost_ = std::make_unique<DSPHost>();
    return *dspHost_;
}

ForthDecodeEngine& EngineState::forthDecodeEngine()
{
    if (!forthDecodeEngine_) forthDecodeEngine_ = std::make_shared<ForthDecodeEngine>();
    return *forthDecodeEngine_;
}

// ---------------------------------------------------------------------------------------------
// Visible range of the waveform view.

namespace {
struct VisibleRange {
    double total;
    double visible;
    double scroll;
};
VisibleRange visibleRange(uint32_t loadedRate, double duration, float zoomValue, float scroll)
{
    const double rate = loadedRate < 44100 ? 44100.0 : static_cast<double>(loadedRate);
    double total = 0;
    if (std::isfinite(duration) && duration > 0) total = std::trunc(duration * rate);
    double z = static_cast<double>(zoomValue);
    if (!(z >= 0.01)) z = 0.01; // below 0.01, or not a number
    double s = static_cast<double>(scroll);
    if (!std::isfinite(s)) s = 0;
    return {total, total / z, s};
}
uint64_t toSamples(double v, double total)
{
    if (!(v > 0)) return 0;
    return static_cast<uint64_t>(std::trunc(std::min(v, total)));
}
} // namespace

uint64_t EngineState::visibleStartSample() const
{
    const auto r = visibleRange(loadedSampleRate, loadedDuration, zoom, scrollOffset);
    return toSamples((r.total - r.visible) * r.scroll, r.total);
}

uint64_t EngineState::visibleEndSample() const
{
    const auto r = visibleRange(loadedSampleRate, loadedDuration, zoom, scrollOffset);
    return toSamples(r.visible + (r.total - r.visible) * r.scroll, r.total);
}

// ---------------------------------------------------------------------------------------------
// Labels and the entrainment switch.

std::string EngineState::instrumentDisplayName(ForthInstrument instrument)
{
    return forthinstrument::displayName(instrument);
}

std::string EngineState::instrumentShortName(ForthInstrument instrument)
{
    return forthinstrument::shortName(instrument);
}

std::string EngineState::activeInstrumentLabel() const
{
    if (instrumentMode.kind == InstrumentMode::Case::synth) return "RiroDurev";
    if (forthInstrument == ForthInstrument::none) return "Ready";
    if (forthInstrument == ForthInstrument::sculptor) return "Sculptor";
    return instrumentDisplayName(forthInstrument);
}

void EngineState::toggleConsciousnessSession(const std::string& id)
{
    if (consciousnessSessionTab.get() && *consciousnessSessionTab.get() == id) {
        writeConsciousnessGate(false);
        consciousnessSessionTab = std::nullopt;
        return;
    }
    activateInstrumentForTab(id);
    consciousnessSessionTab = id;
    writeConsciousnessGate(true);
}

// ---------------------------------------------------------------------------------------------
// Class-level tables and defaults.

QDateTime EngineState::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

const std::vector<float>& EngineState::demoScope()
{
    static const std::vector<float> scope = [] {
        std::vector<float> s(2048);
        for (int i = 0; i < 2048; ++i) {
            const float x = (static_cast<float>(i) / 2048.0f * static_cast<float>(M_PI)) * 2.0f;
            s[static_cast<std::size_t>(i)] = 0.35f * std::sin(3 * x) + 0.2f * std::sin(7 * x) +
                                             0.1f * std::sin(13 * x) + 0.08f * std::sin(23 * x);
        }
        return s;
    }();
    return scope;
}

namespace {
const std::map<int64_t, std::string>& lcxlButtonTabMap()
{
    static const std::map<int64_t, std::string> map{
        {41, "rirodurev"},     {42, "master-arp"},     {43, "sculptor"},      {44, "dezavorora"},
        {57, "vintagepoly"},   {58, "fiber"},          {59, "chorus"},        {60, "wavebender"},
        {73, "choir"},         {74, "mono-synth"},     {75, "partials-synth"}, {76, "chain-synth"},
        {89, "audio-library"}, {90, "mixer"},          {91, "midi-controller"}, {92, "drums"}};
    return map;
}
} // namespace

std::optional<std::string> EngineState::lcxlButtonTab(int64_t cc)
{
    const auto& map = lcxlButtonTabMap();
    const auto it = map.find(cc);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::optional<ForthInstrument> EngineState::lcxlButtonInstrument(int64_t cc)
{
    const auto tab = lcxlButtonTab(cc);
    if (!tab) return std::nullopt;
    static const std::map<std::string, ForthInstrument> byTab{
        {"rirodurev", ForthInstrument::synth},     {"master-arp", ForthInstrument::arp},
        {"sculptor", ForthInstrument::sculptor},   {"dezavorora", ForthInstrument::synth},
        {"vintagepoly", ForthInstrument::vintagePoly}, {"fiber", ForthInstrument::fiber},
        {"chorus", ForthInstrument::chorus},       {"wavebender", ForthInstrument::bullet},
        {"choir", ForthInstrument::choir},         {"mono-synth", ForthInstrument::fm},
        {"partials-synth", ForthInstrument::string}, {"chain-synth", ForthInstrument::pluck},
        {"drums", ForthInstrument::drums}};
    const auto it = byTab.find(*tab);
    if (it == byTab.end()) return std::nullopt;
    return it->second;
}

const std::map<std::string, int64_t>& EngineState::effectParamCounts()
{
    static const std::map<std::string, int64_t> counts{
        {"EFX-MOD", 5},        {"EFX-DRUMS", 10},  {"EFX-SYNTH", 10},      {"EFX-ARP", 8},
        {"EFX-METRONOME", 2},  {"EFX-DELAY", 3},   {"EFX-REVERB", 3},      {"EFX-COMPRESSOR", 5},
        {"EFX-MORPHER", 4},    {"EFX-GAIN", 1},    {"EFX-BIQUAD", 5},      {"EFX-TREMOLO", 2},
        {"EFX-ARCADE", 6},     {"EFX-CHOIR", 4},   {"EFX-PITCH-SHIFT", 3}, {"EFX-FM", 10},
        {"EFX-STRING", 10},    {"EFX-PLUCK", 8}};
    return counts;
}

const std::map<std::string, uint32_t>& EngineState::effectLatencyFrames()
{
    static const std::map<std::string, uint32_t> latency{
        {"EFX-PITCH-SHIFT", 0}, {"EFX-MORPHER", 0}, {"EFX-COMPRESSOR", 0}};
    return latency;
}

namespace {
std::vector<float> sparse(std::size_t length, std::initializer_list<std::pair<std::size_t, float>> set)
{
    std::vector<float> v(length, 0.0f);
    for (const auto& [i, value] : set) v[i] = value;
    return v;
}
} // namespace

std::vector<float> EngineState::defaultRiroDurevParams()
{
    return sparse(184, {{0, 3},      {1, 3},        {2, 0.8f},   {3, 0.2f},     {4, 0.33f},
                        {5, 0.0002f}, {6, 0.00005f}, {7, 0.9f},   {8, 0.00003f}, {9, 0.8f},
                        {28, 0.3f},  {30, 0.5f},    {31, 0.000104167f}, {32, 0.15f},
                        {33, 0.6f},  {34, 0.0002f}, {35, 0.00005f}, {36, 0.7f}, {37, 0.00003f},
                        {38, 1},     {39, 1.4983f}});
}

std::vector<float> EngineState::defaultSculptorParams()
{
    return sparse(42, {{0, 440},    {1, 1},      {2, 1},     {4, 1},     {7, 1},     {9, 1000},
                       {10, 0.707f}, {12, 4800}, {13, 0.3f}, {15, 2},    {17, 0.5f}, {18, 1},
                       {19, 0.005f}, {20, 0.001f}, {23, 0.3f}, {26, 1}});
}

std::vector<float> EngineState::defaultFiberParams()
{
    return sparse(72, {{2, 0.35f},   {3, 0.65f},   {4, 0.1f},    {5, 0.0001f}, {6, 0.00004f},
                       {7, 0.85f},   {8, 0.00002f}, {9, 0.7f},   {16, 0.5f},   {24, 0.0002f},
                       {25, 0.00005f}, {30, 0.5f}, {31, 0.001f}, {33, 1},      {35, 0.8f},
                       {37, 0.3f},   {38, 0.5f},   {42, 1},      {45, 1},      {48, 0.0002f},
                       {49, 0.00005f}, {50, 0.5f}, {51, 0.001f}, {58, 1},      {60, 0.5f}});
}

std::vector<float> EngineState::defaultControllerParams()
{
    return sparse(16, {{1, 5000}, {2, 0.3f}, {3, 0.01f}, {4, 0.2f}, {5, 0.7f}, {6, 0.3f}, {7, 0.6f}});
}

std::vector<float> EngineState::defaultMonoParams()
{
    return sparse(17, {{0, 1},    {1, 0.5f},   {2, 7},     {3, 0.3f},  {5, 0.5f},  {6, 0.3f},
                       {7, 5000}, {9, 0.005f}, {10, 0.3f}, {11, 0.7f}, {12, 0.2f}, {13, 0.5f}});
}

std::vector<float> EngineState::defaultPartialsParams()
{
    return sparse(24, {{0, 1},     {1, 0.5f},   {2, 0.33f},  {3, 0.25f},  {4, 0.2f},  {5, 0.17f},
                       {6, 0.14f}, {7, 0.12f},  {8, 0.11f},  {9, 0.1f},   {10, 0.09f}, {11, 0.08f},
                       {12, 0.07f}, {13, 0.06f}, {14, 0.05f}, {15, 0.04f}, {16, 8000}, {18, 1},
                       {19, 0.005f}, {20, 0.3f}, {21, 0.8f},  {22, 0.3f},  {23, 0.5f}});
}

std::map<uint8_t, std::string> EngineState::defaultPadInstrumentMap()
{
    return {{36, "rirodurev"}, {37, "arp-editor"}, {38, "sculptor"},   {39, "fiber"},
            {40, "arcade"},    {41, "dezavorora"}, {42, "wavebender"}, {43, "bullet"}};
}

std::map<std::string, bool> EngineState::defaultFxChainEnabled()
{
    return {{"delay", false},    {"reverb", false},   {"compressor", false}, {"morpher", false},
            {"insert-0", false}, {"insert-1", false}, {"insert-2", false},   {"insert-3", false}};
}

std::vector<VowelTarget> EngineState::defaultVowelTargets()
{
    auto target = [](const char* name, float x, float y, std::array<float, 5> f,
                     std::vector<float> qs) {
        VowelTarget t;
        t.name = name;
        t.x = x;
        t.y = y;
        t.f1 = f[0];
        t.f2 = f[1];
        t.f3 = f[2];
        t.f4 = f[3];
        t.f5 = f[4];
        t.qs = std::move(qs);
        return t;
    };
    return {target("Ah", 0.5f, 0.8f, {730, 1090, 2440, 3300, 3850}, {8, 10, 15, 12, 8}),
            target("Ee", 0.2f, 0.2f, {390, 1990, 2550, 3300, 3850}, {10, 13, 18, 15, 10}),
            target("Oh", 0.8f, 0.6f, {570, 840, 2410, 3300, 3850}, {8, 10, 14, 12, 8}),
            target("Oo", 0.8f, 0.2f, {440, 1020, 2240, 3300, 3850}, {8, 10, 14, 12, 8}),
            target("Eh", 0.3f, 0.5f, {530, 1840, 2480, 3300, 3850}, {10, 12, 16, 14, 10})};
}

std::vector<VoiceDesignerPreset> EngineState::defaultVoicePresets()
{
    auto preset = [](const char* name, const char* category, float length,
                     std::array<float, 4> source) {
        VoiceDesignerPreset p;
        p.name = name;
        p.category = category;
        p.vector.assign(256, 0.5f);
        p.vector[0] = length;
        for (std::size_t i = 0; i < 4; ++i) p.vector[16 + i] = source[i];
        return p;
    };
    return {preset("Soprano", "Female", 0.9f, {0.3f, 0.3f, 0.2f, 0.15f}),
            preset("Alto", "Female", 0.7f, {0.5f, 0.3f, 0.25f, 0.2f}),
            preset("Tenor", "Male", 0.4f, {0.6f, 0.35f, 0.3f, 0.25f}),
            preset("Bass", "Male", 0.15f, {0.8f, 0.4f, 0.35f, 0.3f})};
}

std::vector<GestureSlot> EngineState::defaultGestureSlots()
{
    std::vector<GestureSlot> slotList;
    for (int k = 1; k <= 8; ++k) {
        GestureSlot slot;
        slot.name = "Gesture " + std::to_string(k);
        slot.duration = 2.0f;
        slotList.push_back(std::move(slot));
    }
    return slotList;
}

} // namespace zv
