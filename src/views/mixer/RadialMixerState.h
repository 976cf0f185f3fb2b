#pragma once
// The radial mixer's model: every mixable source is a spoke (instrument slots first, then the
// audio tracks, at most 16) whose handle distance from the centre is its volume and whose swing
// of up to 20° either side of its home direction is its pan. It holds the spokes, the hover,
// drag and group, the four preset slots and the master level, and pushes changes to the
// engine. Angles are screen degrees (x right, y down), spoke 0 pointing up.
#include <QColor>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "views/mixer/RadialMixerPreset.h"

namespace zv {

class EngineState;

struct SpokeState {
    int id = 0;
    QString name;
    float volume = 0;
    float pan = 0;
    bool isMuted = false;
    bool isSoloed = false;
    float peak = 0;
    QColor color;
    bool isInGroup = false;
    bool operator==(const SpokeState&) const = default;
};

class RadialMixerState {
public:
    static constexpr qreal minRadius = 30;
    static constexpr qreal maxRadiusFraction = 0.38;
    static constexpr qreal handleRadius = 10;
    static constexpr qreal centerRadius = 28;
    static constexpr int maxSpokes = 16;
    static constexpr qreal maxSwingDeg = 20;

    explicit RadialMixerState(EngineState& state);

    // Geometry.
    static double spokeAngle(int index, int total);
    static QPointF pointOnCircle(QPointF center, qreal radius, double angleDeg);
    QPointF handlePosition(int index, QPointF center, qreal maxR) const;
    std::optional<int> findNearestSpoke(QPointF at, QPointF center, qreal maxR) const;
    static QColor spokeColor(int index);

    // Engine.
    void syncFromEngine();
    void updateLevels();
    // Whether the sources changed in number since the last rebuild.
    bool sourcesChanged() const;

    // Gestures.
    void handleDrag(QPointF location, QPointF center, qreal maxR);
    void endDrag();
    void setHovered(std::optional<int> index) { hoveredSpoke = index; }
    void toggleMute(int index);
    void toggleSolo(int index);
    void toggleGroup(int index);
    void clearGroup();

    // Presets.
    void savePreset(int index);
    void recallPreset(int index);

    // Pushes.
    void pushToEngine(int index);
    // A track's flag is set to the spoke's; an instrument slot (which the engine only toggles)
    // is toggled when `changed` says the spoke's flag changed.
    void pushMuteToEngine(int index, bool changed);
    void pushSoloToEngine(int index, bool changed);

    std::vector<SpokeState> spokes;
    std::optional<int> draggingSpoke;
    std::optional<int> hoveredSpoke;
    std::set<int> groupedIndices;
    std::vector<RadialMixerPreset> presets;
    std::optional<int> activePreset;
    float masterLevel = 0;

private:
    struct Source {
        bool isInstrument = false;
        int64_t slot = 0;     // instrument slot id
        uint32_t track = 0;   // track index
    };
    std::optional<Source> sourceOf(int index) const;
    void pushLevels(int index);

    EngineState& state_;
    size_t lastChannels_ = 0, lastTracks_ = 0;
};

} // namespace zv
