#pragma once
// The album the slice browser opens: its sixteen tracks with their analysis figures, the tabs of
// slice folders, and the slices a tab's folder holds. Plain data and pure functions, so the
// browser's rules are tested without widgets.
#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace zv {

namespace album {

enum class AlbumTab { tracks, arcade, loops, textures, arpPhrases };
const std::array<AlbumTab, 5>& tabs();
QString rawValue(AlbumTab t);          // the tab's label
std::optional<AlbumTab> tabFromRaw(const QString& raw);
QString icon(AlbumTab t);
QString sliceSubdir(AlbumTab t);       // empty for tracks
int sliceCount(AlbumTab t);            // the fixed count shown in the label

struct TrackInfo {
    QString id;
    int number;
    QString title;
    double duration, tempo;
    QString key, mode;
    double onsetDensity, rms, spectralCentroid;
    std::optional<QString> arpSignature;
    double arpConfidence;

    QString durationFormatted() const;
    QString displayTitle() const;
    QString character() const;
    QColor soundColor() const;
};
const std::vector<TrackInfo>& tracks();
// The first track whose id is a prefix of `source`, or whose id equals it when `exact`.
const TrackInfo* trackFor(const QString& source, bool exact = false);

struct SliceInfo {
    QString id, file, source, detail, key, mode;
    QColor trackColor;
};
// The slices of a tab's folder under `slicesDir`, sorted by name; empty for tracks and for a
// folder that cannot be listed.
std::vector<SliceInfo> slicesForTab(AlbumTab tab, const QString& slicesDir);
QString sourceDisplayName(const QString& source);

QString albumTitle();
QString artistName();
// The folders of the album under a home directory.
QString wavDir(const QString& home);
QString slicesDir(const QString& home);
// Whole minutes of the sixteen tracks (each cut to whole seconds).
int64_t totalMinutes();

// The browser's fixed colours.
namespace colors {
QColor bg();
QColor cardBg();
QColor rowHover();
QColor accent();
QColor arpGlow();
QColor playGlow();
QColor dimText();
QColor midText();
} // namespace colors

} // namespace album

} // namespace zv
