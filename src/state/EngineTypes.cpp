#include "state/EngineTypes.h"

#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/FactoryProgram.h"

#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

namespace zv {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Identifiers and dates.

std::string uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

QUuid uuidFromString(std::string_view text)
{
    const QUuid id = QUuid::fromString(QAnyStringView(QByteArrayView(text.data(), text.size())));
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000")
        throw std::invalid_argument("not a UUID: \"" + std::string(text) + "\"");
    return id;
}

std::string dateString(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QDateTime dateFromString(std::string_view text)
{
    const QDateTime d = QDateTime::fromString(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::ISODateWithMs);
    if (!d.isValid())
        throw std::invalid_argument("not an ISO 8601 date: \"" + std::string(text) + "\"");
    return d.toUTC();
}

QDateTime currentDate()
{
    return QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::UTC);
}

namespace {

QUuid readUuid(const json& j, const char* key)
{
    return uuidFromString(j.at(key).get<std::string>());
}

template <class E, std::size_t N>
std::optional<E> lookupRaw(const std::array<std::pair<E, const char*>, N>& table,
                           std::string_view raw)
{
    for (const auto& [v, r] : table)
        if (raw == r) return v;
    return std::nullopt;
}

template <class E, std::size_t N>
const char* rawOf(const std::array<std::pair<E, const char*>, N>& table, E v)
{
    for (const auto& [c, r] : table)
        if (c == v) return r;
    return "";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ForthInstrument.

namespace forthinstrument {
namespace {
struct Row {
    ForthInstrument instrument;
    const char* caseName;
    const char* tab; // nullptr: no tab
    const char* shortName;
    const char* displayName;
    const char* abbreviation;
};
constexpr std::array<Row, kCount> kRows{{
    {ForthInstrument::none, "none", nullptr, "FORTH", "Audio", "AUD"},
    {ForthInstrument::drums, "drums", "drums", "DRUMS", "Drums", "DRM"},
    {ForthInstrument::synth, "synth", "rirodurev", "SYNTH", "Synth", "SYN"},
    {ForthInstrument::arp, "arp", "master-arp", "ARP", "Arpeggiator", "ARP"},
    {ForthInstrument::metronome, "metronome", nullptr, "METRO", "Metronome", "MET"},
    {ForthInstrument::arcade, "arcade", "arcade", "ARCADE", "Reradi", "ARC"},
    {ForthInstrument::voice, "voice", "voice", "VOICE", "Voice", "VOC"},
    {ForthInstrument::choir, "choir", "choir", "CHOIR", "Choir", "CHR"},
    {ForthInstrument::chorus, "chorus", "chorus", "CHORUS", "Chorus", "CHS"},
    {ForthInstrument::fm, "fm", "mono-synth", "FM", "Mono Synth", "MON"},
    {ForthInstrument::string, "string", "partials-synth", "STRING", "Partials", "PAR"},
    {ForthInstrument::pluck, "pluck", "chain-synth", "PLUCK", "Chain Synth", "CHN"},
    {ForthInstrument::wavetable, "wavetable", "fiber", "WTBL", "Wavetable", "WT"},
    {ForthInstrument::universal, "universal", "universal-synth", "CORE", "Universal", "UNI"},
    {ForthInstrument::sculptor, "sculptor", "sculptor", "SCULPT", "Sculptor", "SCL"},
    {ForthInstrument::fiber, "fiber", "fiber", "FIBER", "Fiber", "FBR"},
    {ForthInstrument::noe, "noe", "noe", "NOE", "NOE", "NOE"},
    {ForthInstrument::bullet, "bullet", "bullet", "BULLET", "Bullet", "BLT"},
    {ForthInstrument::gbp, "gbp", "gbp", "GBP", "GBP", "GBP"},
    {ForthInstrument::hrs, "hrs", "hrs", "HRS", "HRS", "HRS"},
    {ForthInstrument::binaural, "binaural", "acl", "BINO", "Binaural", "BIN"},
    {ForthInstrument::vintagePoly, "vintagePoly", "vintagepoly", "VINTAGEPOLY", "Vintage Poly", "VPY"},
    {ForthInstrument::controller, "controller", "controller", "CTRL", "Controller", "CTL"},
    {ForthInstrument::analogArp, "analogArp", "analog-arp", "A-ARP", "Analog Arp", "AAR"},
    {ForthInstrument::quickArp, "quickArp", "quick-arp", "Q-ARP", "Quick Arp", "QAR"},
    {ForthInstrument::euclideanArp, "euclideanArp", "euclidean-arp", "E-ARP", "Euclidean Arp", "EUC"},
    {ForthInstrument::chordArp, "chordArp", "chord-arp", "C-ARP", "Chord Arp", "CRD"},
    {ForthInstrument::droneArp, "droneArp", "drone-arp", "D-ARP", "Drone Arp", "DRN"},
    {ForthInstrument::randomArp, "randomArp", "random-arp", "R-ARP", "Random Arp", "RND"},
    {ForthInstrument::bassArp, "bassArp", "bass-arp", "B-ARP", "Bass Arp", "BAS"},
}};
const Row& row(ForthInstrument i) { return kRows[static_cast<std::size_t>(i)]; }
} // namespace

const std::array<ForthInstrument, kCount>& allCases()
{
    static const auto all = [] {
        std::array<ForthInstrument, kCount> a{};
        for (int i = 0; i < kCount; ++i) a[i] = kRows[i].instrument;
        return a;
    }();
    return all;
}

std::optional<ForthInstrument> fromPosition(int64_t position)
{
    if (position < 0 || position >= kCount) return std::nullopt;
    return static_cast<ForthInstrument>(position);
}

std::optional<std::string> tabName(ForthInstrument instrument)
{
    const char* tab = row(instrument).tab;
    if (!tab) return std::nullopt;
    return std::string(tab);
}

std::string shortName(ForthInstrument instrument) { return row(instrument).shortName; }
std::string displayName(ForthInstrument instrument) { return row(instrument).displayName; }
std::string abbreviation(ForthInstrument instrument) { return row(instrument).abbreviation; }
const char* caseName(ForthInstrument instrument) { return row(instrument).caseName; }

std::optional<ForthInstrument> fromCaseName(std::string_view name)
{
    for (const Row& r : kRows)
        if (name == r.caseName) return r.instrument;
    return std::nullopt;
}
} // namespace forthinstrument

void to_json(json& j, ForthInstrument v) { j = forthinstrument::caseName(v); }
void from_json(const json& j, ForthInstrument& v)
{
    const auto name = j.get<std::string>();
    const auto found = forthinstrument::fromCaseName(name);
    if (!found) throw std::invalid_argument("unknown instrument \"" + name + "\"");
    v = *found;
}

// ---------------------------------------------------------------------------------------------
// InstrumentMode.

namespace {
using IC = InstrumentMode::Case;
using FI = ForthInstrument;
using AP = AudioPath;
struct ModeRow {
    IC kind;
    const char* name;
    FI instrument;
    AP path;
};
constexpr std::array<ModeRow, InstrumentMode::kCaseCount> kModeRows{{
    {IC::synth, "synth", FI::synth, AP::factory},
    {IC::arp, "arp", FI::arp, AP::factory},
    {IC::sculptor, "sculptor", FI::sculptor, AP::factory},
    {IC::arcade, "arcade", FI::arcade, AP::factory},
    {IC::fiber, "fiber", FI::fiber, AP::factory},
    {IC::chorus, "chorus", FI::chorus, AP::factory},
    {IC::drums, "drums", FI::drums, AP::factory},
    {IC::fm, "fm", FI::fm, AP::factory},
    {IC::string, "string", FI::string, AP::factory},
    {IC::pluck, "pluck", FI::pluck, AP::factory},
    {IC::universal, "universal", FI::universal, AP::factory},
    {IC::wavetable, "wavetable", FI::wavetable, AP::factory},
    {IC::noe, "noe", FI::noe, AP::factory},
    {IC::gbp, "gbp", FI::gbp, AP::factory},
    {IC::hrs, "hrs", FI::hrs, AP::factory},
    {IC::binaural, "binaural", FI::binaural, AP::factory},
    {IC::vintagePoly, "vintagePoly", FI::vintagePoly, AP::factory},
    {IC::metronome, "metronome", FI::metronome, AP::factory},
    {IC::custom, "custom", FI::none, AP::factory},
    {IC::controller, "controller", FI::controller, AP::factory},
    {IC::analogArp, "analogArp", FI::analogArp, AP::factory},
    {IC::quickArp, "quickArp", FI::quickArp, AP::factory},
    {IC::euclideanArp, "euclideanArp", FI::euclideanArp, AP::factory},
    {IC::chordArp, "chordArp", FI::chordArp, AP::factory},
    {IC::droneArp, "droneArp", FI::droneArp, AP::factory},
    {IC::randomArp, "randomArp", FI::randomArp, AP::factory},
    {IC::bassArp, "bassArp", FI::bassArp, AP::factory},
    {IC::none, "none", FI::none, AP::none},
    {IC::choir, "choir", FI::choir, AP::factory},
    {IC::voice, "voice", FI::voice, AP::factory},
    {IC::bullet, "bullet", FI::bullet, AP::waveform},
    {IC::vuzuveda, "vuzuveda", FI::none, AP::waveform},
}};
const ModeRow& modeRow(IC c) { return kModeRows[static_cast<std::size_t>(c)]; }
} // namespace

InstrumentMode::InstrumentMode(Case c) : kind(c) {}

InstrumentMode::InstrumentMode(Case c, FactoryProgram p) : kind(c)
{
    if (carriesProgram(c) && !p.stages.empty())
        program_ = std::make_shared<const FactoryProgram>(std::move(p));
}

const FactoryProgram& InstrumentMode::program() const
{
    static const FactoryProgram kNone;
    return program_ ? *program_ : kNone;
}

bool InstrumentMode::operator==(const InstrumentMode& other) const
{
    return kind == other.kind && program() == other.program();
}

ForthInstrument InstrumentMode::forthInstrument() const { return modeRow(kind).instrument; }
AudioPath InstrumentMode::audioPath() const { return modeRow(kind).path; }
const char* InstrumentMode::caseName(Case c) { return modeRow(c).name; }

bool forthinstrument::isArpeggiator(ForthInstrument i)
{
    switch (i) {
    case ForthInstrument::arp:
    case ForthInstrument::analogArp:
    case ForthInstrument::quickArp:
    case ForthInstrument::euclideanArp:
    case ForthInstrument::chordArp:
    case ForthInstrument::droneArp:
    case ForthInstrument::randomArp:
    case ForthInstrument::bassArp: return true;
    default: return false;
    }
}

std::optional<InstrumentMode::Case> InstrumentMode::caseFor(ForthInstrument instrument)
{
    if (instrument == ForthInstrument::none) return std::nullopt;
    for (const ModeRow& r : kModeRows)
        if (r.instrument == instrument) return r.kind;
    return std::nullopt;
}

std::optional<InstrumentMode::Case> InstrumentMode::caseFromName(std::string_view name)
{
    for (const ModeRow& r : kModeRows)
        if (name == r.name) return r.kind;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// String-valued enumerations.

namespace {
constexpr std::array<std::pair<AudioPathType, const char*>, 2> kPathTypes{{
    {AudioPathType::factory, "FACTORY"}, {AudioPathType::main, "MAIN"}}};
constexpr std::array<std::pair<WaveformViewMode, const char*>, 7> kViewRaw{{
    {WaveformViewMode::waveform, "waveform"},
    {WaveformViewMode::spectrum, "spectrum"},
    {WaveformViewMode::spectrogram, "spectrogram"},
    {WaveformViewMode::similarity, "similarity"},
    {WaveformViewMode::threeD, "threeD"},
    {WaveformViewMode::terrain, "terrain"},
    {WaveformViewMode::volume, "volume"}}};
constexpr std::array<std::pair<WaveformViewMode, const char*>, 7> kViewLabels{{
    {WaveformViewMode::waveform, "Wave"},
    {WaveformViewMode::spectrum, "Freq"},
    {WaveformViewMode::spectrogram, "Spec"},
    {WaveformViewMode::similarity, "Sim"},
    {WaveformViewMode::threeD, "3D"},
    {WaveformViewMode::terrain, "Terrain"},
    {WaveformViewMode::volume, "Volume"}}};
constexpr std::array<std::pair<AudioMode, const char*>, 1> kAudioModes{{{AudioMode::dylib, "dylib"}}};
constexpr std::array<std::pair<ProjectTemplate, const char*>, 4> kTemplates{{
    {ProjectTemplate::empty, "Empty"},
    {ProjectTemplate::band, "Band"},
    {ProjectTemplate::electronic, "Electronic"},
    {ProjectTemplate::solo, "Solo"}}};
} // namespace

namespace audiopathtype {
const char* rawValue(AudioPathType v) { return rawOf(kPathTypes, v); }
std::optional<AudioPathType> fromRaw(std::string_view raw) { return lookupRaw(kPathTypes, raw); }
} // namespace audiopathtype

namespace waveformviewmode {
const std::array<WaveformViewMode, 7>& allCases()
{
    static const std::array<WaveformViewMode, 7> all{
        WaveformViewMode::waveform, WaveformViewMode::spectrum, WaveformViewMode::spectrogram,
        WaveformViewMode::similarity, WaveformViewMode::threeD, WaveformViewMode::terrain,
        WaveformViewMode::volume};
    return all;
}
const char* rawValue(WaveformViewMode v) { return rawOf(kViewRaw, v); }
const char* label(WaveformViewMode v) { return rawOf(kViewLabels, v); }
std::optional<WaveformViewMode> fromRaw(std::string_view raw) { return lookupRaw(kViewRaw, raw); }
} // namespace waveformviewmode

namespace audiomode {
const char* rawValue(AudioMode v) { return rawOf(kAudioModes, v); }
std::optional<AudioMode> fromRaw(std::string_view raw) { return lookupRaw(kAudioModes, raw); }
} // namespace audiomode

namespace projecttemplate {
const std::array<ProjectTemplate, 4>& allCases()
{
    static const std::array<ProjectTemplate, 4> all{ProjectTemplate::empty, ProjectTemplate::band,
                                                    ProjectTemplate::electronic,
                                                    ProjectTemplate::solo};
    return all;
}
const char* rawValue(ProjectTemplate v) { return rawOf(kTemplates, v); }
std::optional<ProjectTemplate> fromRaw(std::string_view raw) { return lookupRaw(kTemplates, raw); }
std::vector<ForthInstrument> instruments(ProjectTemplate v)
{
    switch (v) {
    case ProjectTemplate::empty: return {};
    case ProjectTemplate::band:
        return {ForthInstrument::drums, ForthInstrument::synth, ForthInstrument::arp};
    case ProjectTemplate::electronic: return {ForthInstrument::synth, ForthInstrument::drums};
    case ProjectTemplate::solo: return {ForthInstrument::synth};
    }
    return {};
}
const char* description(ProjectTemplate v)
{
    switch (v) {
    case ProjectTemplate::empty: return "Blank session";
    case ProjectTemplate::band: return "Drums + Synth + Arp";
    case ProjectTemplate::electronic: return "Synth + Drums";
    case ProjectTemplate::solo: return "Synth only";
    }
    return "";
}
} // namespace projecttemplate

namespace detunespread {
std::optional<DetuneSpread> fromRaw(int64_t raw)
{
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<DetuneSpread>(raw);
}
} // namespace detunespread

namespace {
template <class E, class From>
void readRaw(const json& j, E& v, From from, const char* what)
{
    const auto raw = j.get<std::string>();
    const auto found = from(raw);
    if (!found) throw std::invalid_argument(std::string("unknown ") + what + " \"" + raw + "\"");
    v = *found;
}
} // namespace

void to_json(json& j, WaveformViewMode v) { j = waveformviewmode::rawValue(v); }
void from_json(const json& j, WaveformViewMode& v)
{
    readRaw(j, v, waveformviewmode::fromRaw, "view mode");
}
void to_json(json& j, AudioPathType v) { j = audiopathtype::rawValue(v); }
void from_json(const json& j, AudioPathType& v) { readRaw(j, v, audiopathtype::fromRaw, "audio path"); }
void to_json(json& j, AudioMode v) { j = audiomode::rawValue(v); }
void from_json(const json& j, AudioMode& v) { readRaw(j, v, audiomode::fromRaw, "audio mode"); }
void to_json(json& j, ProjectTemplate v) { j = projecttemplate::rawValue(v); }
void from_json(const json& j, ProjectTemplate& v)
{
    readRaw(j, v, projecttemplate::fromRaw, "project template");
}
void to_json(json& j, VuzuvedaPlayMode v) { j = static_cast<int>(v); }
void from_json(const json& j, VuzuvedaPlayMode& v)
{
    const auto raw = j.get<int64_t>();
    if (raw < 0 || raw > 3) throw std::invalid_argument("unknown play mode " + std::to_string(raw));
    v = static_cast<VuzuvedaPlayMode>(raw);
}
void to_json(json& j, DetuneSpread v) { j = static_cast<int>(v); }
void from_json(const json& j, DetuneSpread& v)
{
    const auto raw = j.get<int64_t>();
    const auto found = detunespread::fromRaw(raw);
    if (!found) throw std::invalid_argument("unknown detune spread " + std::to_string(raw));
    v = *found;
}

// ---------------------------------------------------------------------------------------------
// Records.

void to_json(json& j, const TempoPoint& v)
{
    j = json{{"id", uuidString(v.id)}, {"beat", v.beat}, {"bpm", v.bpm}};
}
void from_json(const json& j, TempoPoint& v)
{
    v.id = readUuid(j, "id");
    j.at("beat").get_to(v.beat);
    j.at("bpm").get_to(v.bpm);
}

void to_json(json& j, const VuzuVedaPoint& v)
{
    j = json{{"id", uuidString(v.id)},          {"normalizedTime", v.normalizedTime},
             {"amplitudeScale", v.amplitudeScale}, {"driveAmount", v.driveAmount},
             {"spectralAlpha", v.spectralAlpha},   {"timeWarpRate", v.timeWarpRate}};
}
void from_json(const json& j, VuzuVedaPoint& v)
{
    v.id = readUuid(j, "id");
    j.at("normalizedTime").get_to(v.normalizedTime);
    j.at("amplitudeScale").get_to(v.amplitudeScale);
    j.at("driveAmount").get_to(v.driveAmount);
    j.at("spectralAlpha").get_to(v.spectralAlpha);
    j.at("timeWarpRate").get_to(v.timeWarpRate);
}

void to_json(json& j, const BendSnapshot& v)
{
    j = json{{"points", v.points}, {"timestamp", dateString(v.timestamp)}};
}
void from_json(const json& j, BendSnapshot& v)
{
    j.at("points").get_to(v.points);
    v.timestamp = dateFromString(j.at("timestamp").get<std::string>());
}

void to_json(json& j, const EQBand& v)
{
    j = json{{"id", uuidString(v.id)}, {"frequency", v.frequency}, {"gainDB", v.gainDB}, {"q", v.q}};
}
void from_json(const json& j, EQBand& v)
{
    v.id = readUuid(j, "id");
    j.at("frequency").get_to(v.frequency);
    j.at("gainDB").get_to(v.gainDB);
    j.at("q").get_to(v.q);
}

void to_json(json& j, const BenchResult& v)
{
    j = json{{"id", uuidString(v.id)}, {"name", v.name},       {"category", v.category},
             {"nativeNs", v.nativeNs},   {"forthNs", v.forthNs}, {"speedup", v.speedup}};
}
void from_json(const json& j, BenchResult& v)
{
    v.id = readUuid(j, "id");
    j.at("name").get_to(v.name);
    j.at("category").get_to(v.category);
    j.at("nativeNs").get_to(v.nativeNs);
    j.at("forthNs").get_to(v.forthNs);
    j.at("speedup").get_to(v.speedup);
}

// ---------------------------------------------------------------------------------------------
// Bend curves.

int64_t VuzuVedaPoint::findSegment(const std::vector<float>& times, float x)
{
    const auto count = static_cast<int64_t>(times.size());
    if (count <= 1) return 0;
    for (int64_t i = 0; i + 1 < count; ++i)
        if (x <= times[static_cast<std::size_t>(i + 1)]) return i;
    return count - 2;
}

float VuzuVedaPoint::catmullRomEval(const std::vector<float>& v, int64_t seg, float u)
{
    const auto count = static_cast<int64_t>(v.size());
    if (count == 0) return 1.0f;
    if (count == 1) return v[0];
    // Callers pass a valid segment; a bad one is clamped rather than read out of bounds.
    const int64_t i = std::clamp<int64_t>(seg, 0, count - 2);
    const float p1 = v[static_cast<std::size_t>(i)];
    const float p2 = v[static_cast<std::size_t>(i + 1)];
    const float p0 = i == 0 ? 2.0f * p1 - p2 : v[static_cast<std::size_t>(i - 1)];
    const float p3 = i + 2 >= count ? 2.0f * p2 - p1 : v[static_cast<std::size_t>(i + 2)];
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

VuzuVedaPoint::Factors VuzuVedaPoint::evaluateBend(const std::vector<VuzuVedaPoint>& points, float t)
{
    if (points.empty()) return {1, 1, 1, 1};
    std::vector<VuzuVedaPoint> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.normalizedTime < b.normalizedTime;
    });
    const std::size_t n = sorted.size() + 2;
    std::vector<float> times(n), amps(n), drives(n), spectrals(n), warps(n);
    times.front() = 0;
    times.back() = 1;
    amps.front() = amps.back() = drives.front() = drives.back() = 1;
    spectrals.front() = spectrals.back() = warps.front() = warps.back() = 1;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        times[k + 1] = sorted[k].normalizedTime;
        amps[k + 1] = sorted[k].amplitudeScale;
        drives[k + 1] = sorted[k].driveAmount;
        spectrals[k + 1] = sorted[k].spectralAlpha;
        warps[k + 1] = sorted[k].timeWarpRate;
    }
    const int64_t s = findSegment(times, t);
    const auto si = static_cast<std::size_t>(s);
    const float span = times[si + 1] - times[si];
    if (span > 1e-9f) {
        const float u = (t - times[si]) / span;
        return {catmullRomEval(amps, s, u), catmullRomEval(drives, s, u),
                catmullRomEval(spectrals, s, u), catmullRomEval(warps, s, u)};
    }
    return {amps[si], drives[si], spectrals[si], warps[si]};
}

} // namespace zv
