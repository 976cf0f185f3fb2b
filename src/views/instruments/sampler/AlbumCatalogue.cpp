#include "views/instruments/sampler/AlbumCatalogue.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace zv::album {

const std::array<AlbumTab, 5>& tabs()
{
    static const std::array<AlbumTab, 5> all{AlbumTab::tracks, AlbumTab::arcade, AlbumTab::loops, AlbumTab::textures,
                                             AlbumTab::arpPhrases};
    return all;
}

QString rawValue(AlbumTab t)
{
    switch (t) {
    case AlbumTab::tracks: return QStringLiteral("Tracks");
    case AlbumTab::arcade: return QStringLiteral("Reradi");
    case AlbumTab::loops: return QStringLiteral("Loops");
    case AlbumTab::textures: return QStringLiteral("Textures");
    case AlbumTab::arpPhrases: return QStringLiteral("Arp Phrases");
    }
    return {};
}

std::optional<AlbumTab> tabFromRaw(const QString& raw)
{
    for (AlbumTab t : tabs())
        if (rawValue(t) == raw) return t;
    return std::nullopt;
}

QString icon(AlbumTab t)
{
    switch (t) {
    case AlbumTab::tracks: return QStringLiteral("music.note.list");
    case AlbumTab::arcade: return QStringLiteral("square.grid.3x3");
    case AlbumTab::loops: return QStringLiteral("repeat");
    case AlbumTab::textures: return QStringLiteral("cloud");
    case AlbumTab::arpPhrases: return QStringLiteral("waveform.path.ecg");
    }
    return {};
}

QString sliceSubdir(AlbumTab t)
{
    switch (t) {
    case AlbumTab::tracks: return {};
    case AlbumTab::arcade: return QStringLiteral("arcade");
    case AlbumTab::loops: return QStringLiteral("loops");
    case AlbumTab::textures: return QStringLiteral("textures");
    case AlbumTab::arpPhrases: return QStringLiteral("arp-phrases");
    }
    return {};
}

int sliceCount(AlbumTab t)
{
    switch (t) {
    case AlbumTab::tracks: return 0;
    case AlbumTab::arcade: return 48;
    case AlbumTab::loops: return 32;
    case AlbumTab::textures: return 16;
    case AlbumTab::arpPhrases: return 8;
    }
    return 0;
}

QString TrackInfo::durationFormatted() const
{
    const int64_t n = static_cast<int64_t>(duration);
    return QString::asprintf("%d:%02d", static_cast<int>(n / 60), static_cast<int>(n % 60));
}

QString TrackInfo::displayTitle() const
{
    // The album's run-together titles and how they are spelled out.
    static const std::array<std::pair<const char*, const char*>, 7> spaced{{
        {"firstlight", "first light"}, {"tidepool", "tide pool"}, {"glasshouse", "glass house"},
        {"nightgarden", "night garden"}, {"mothwings", "moth wings"}, {"paperboats", "paper boats"},
        {"quietstorm", "quiet storm"},
    }};
    QString t = title;
    for (const auto& [joined, words] : spaced) t.replace(QLatin1String(joined), QLatin1String(words));
    QStringList out;
    for (const QString& w : t.split(QLatin1Char(' ')))
        out << (w.isEmpty() ? w : w.left(1).toUpper() + w.mid(1).toLower());
    return out.join(QLatin1Char(' '));
}

QString TrackInfo::character() const
{
    if (arpConfidence > 0.5) return QStringLiteral("Arpeggiated");
    if (onsetDensity > 7) return QStringLiteral("Dense");
    if (onsetDensity < 2) return QStringLiteral("Ambient");
    if (rms > 0.25) return QStringLiteral("Intense");
    return QStringLiteral("Melodic");
}

QColor TrackInfo::soundColor() const
{
    const double hue = std::min(std::max((spectralCentroid - 1000) / 4700, 0.0), 0.85);
    const double sat = std::min(std::max(onsetDensity / 12, 0.3), 0.9);
    const double bri = std::min(std::max((rms - 0.05) / 0.35 * 0.5 + 0.45, 0.45), 0.95);
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(sat), static_cast<float>(bri), 1.0f);
}

const std::vector<TrackInfo>& tracks()
{
    using S = std::optional<QString>;
    auto t = [](int n, const char* title, double dur, double tempo, const char* key, const char* mode, double density,
                double rms, double centroid, S arp, double conf) {
        return TrackInfo{QString::asprintf("%02d_", n) + QLatin1String(title), n, QLatin1String(title), dur, tempo,
                         QLatin1String(key), QLatin1String(mode), density, rms, centroid, std::move(arp), conf};
    };
    static const std::vector<TrackInfo> all{
        t(1, "firstlight", 225.9, 127.8, "A", "minor", 2.4, 0.19, 3350, S("A A A @ 117ms"), 0.92),
        t(2, "tidepool", 105.9, 85.2, "C", "major", 0.4, 0.111, 1500, std::nullopt, 0),
        t(3, "ember", 302.4, 127.8, "E", "minor", 6.1, 0.3274, 2900, S("E G B @ 234ms (1.0)"), 1.0),
        t(4, "glasshouse", 180.0, 127.8, "F", "major", 3.5, 0.21, 3500, S("F A C F @ 117ms"), 0.81),
        t(5, "lantern", 150.3, 96.0, "G", "major", 1.8, 0.14, 1900, std::nullopt, 0),
        t(6, "nightgarden", 210.7, 127.8, "A#", "minor", 4.2, 0.26, 2450, std::nullopt, 0),
        t(7, "drift", 165.2, 110.4, "C", "minor", 1.2, 0.13, 1700, std::nullopt, 0),
        t(8, "mothwings", 198.4, 127.8, "E", "major", 5.6, 0.22, 3100, S("E ... B E @ 58ms"), 0.476),
        t(9, "aurora", 240.1, 127.8, "A", "major", 2.9, 0.18, 2700, S("A C E @ 175ms (1.0)"), 1.0),
        t(10, "undertow", 120.6, 170.5, "F", "minor", 9.2, 0.31, 2200, std::nullopt, 0),
        t(11, "paperboats", 175.5, 127.8, "G", "minor", 3.1, 0.2, 2600, S("G D G D @ 117ms"), 0.63),
        t(12, "halo", 160.0, 127.8, "C", "major", 2.2, 0.17, 3300, std::nullopt, 0),
        t(13, "clockwork", 190.8, 127.8, "A", "minor", 7.4, 0.28, 2800, S("A E A E @ 88ms"), 0.55),
        t(14, "quietstorm", 145.2, 92.5, "E", "minor", 0.9, 0.12, 1600, std::nullopt, 0),
        t(15, "meridian", 130.0, 127.8, "F", "major", 4.8, 0.24, 2350, S("F C F @ 140ms"), 0.7),
        t(16, "lullaby", 233.0, 100.0, "G", "major", 1.5, 0.115, 2000, std::nullopt, 0),
    };
    return all;
}

const TrackInfo* trackFor(const QString& source, bool exact)
{
    for (const TrackInfo& t : tracks())
        if (exact ? source == t.id : source.startsWith(t.id)) return &t;
    return nullptr;
}

std::vector<SliceInfo> slicesForTab(AlbumTab tab, const QString& slicesDir)
{
    std::vector<SliceInfo> out;
    if (tab == AlbumTab::tracks) return out;
    const QDir dir(slicesDir + QLatin1Char('/') + sliceSubdir(tab));
    if (!dir.exists() || !dir.isReadable()) return out;
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".wav"))) continue;
        QString stem = name;
        stem.remove(QLatin1String(".wav"));
        const QStringList parts = stem.split(QLatin1Char('_'));
        const QString source = parts.size() >= 2 ? parts[0] + QLatin1Char('_') + parts[1] : stem;
        const TrackInfo* track = trackFor(source);
        QString detail;
        switch (tab) {
        case AlbumTab::arcade: detail = QStringLiteral("One-shot"); break;
        case AlbumTab::loops:
            detail = (stem.contains(QLatin1String("8beat")) ? QStringLiteral("8 beats") : QStringLiteral("4 beats")) +
                     QStringLiteral(" @ ") + QString::number(track ? static_cast<int64_t>(track->tempo) : 128) +
                     QStringLiteral(" BPM");
            break;
        case AlbumTab::textures: detail = QStringLiteral("Ambient texture"); break;
        case AlbumTab::arpPhrases: {
            const qsizetype at = stem.lastIndexOf(QLatin1String("_arp_"));
            detail = at >= 0 ? QStringLiteral("Pattern: ") + stem.mid(at + 5) : QStringLiteral("Arp phrase");
            break;
        }
        case AlbumTab::tracks: break;
        }
        out.push_back({name, name, source, detail, track ? track->key : QStringLiteral("?"), track ? track->mode : QString(),
                       track ? track->soundColor() : colors::accent()});
    }
    return out;
}

QString sourceDisplayName(const QString& source)
{
    const TrackInfo* t = trackFor(source, true);
    return t ? t->displayTitle() : source;
}

QString albumTitle() { return QStringLiteral("Night Garden"); }
QString artistName() { return QStringLiteral("Zelvar Ensemble"); }

static QString albumRoot(const QString& home)
{
    return home + QStringLiteral("/DAW/samples/ZelvarEnsemble/NightGarden");
}

QString wavDir(const QString& home) { return albumRoot(home) + QStringLiteral("/wav"); }
QString slicesDir(const QString& home) { return albumRoot(home) + QStringLiteral("/slices"); }

int64_t totalMinutes()
{
    int64_t seconds = 0;
    for (const TrackInfo& t : tracks()) seconds += static_cast<int64_t>(t.duration);
    return seconds / 60;
}

namespace colors {
QColor bg() { return QColor::fromRgbF(0.04f, 0.03f, 0.07f); }
QColor cardBg() { return QColor::fromRgbF(0.08f, 0.07f, 0.12f); }
QColor rowHover() { return QColor::fromRgbF(0.10f, 0.09f, 0.16f); }
QColor accent() { return QColor::fromRgbF(0.75f, 0.55f, 0.95f); }
QColor arpGlow() { return QColor::fromRgbF(1.0f, 0.65f, 0.2f); }
QColor playGlow() { return QColor::fromRgbF(0.4f, 0.9f, 0.55f); }
QColor dimText() { return QColor::fromRgbF(0.45f, 0.45f, 0.45f); }
QColor midText() { return QColor::fromRgbF(0.65f, 0.65f, 0.65f); }
} // namespace colors

} // namespace zv::album
