#pragma once
// The waveform editor's own state: pointer read-outs, the selection, the bend gesture, the clip
// pitch and rate controls and the gesture guide. It lives with the editor for as long as the
// editor stays in the window; everything about the file and the view range is in EngineState.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace zv {

enum class BendDragPhase { idle, detecting, active };

struct WaveformEditorState {
    std::optional<QPointF> cursorPosition;
    QString cursorTimeString, cursorAmplitudeString;
    QSizeF waveformSize;
    double clipPitch = 0;   // semitones, −24…24
    double clipStretch = 1; // rate, 0.25…4
    std::optional<float> selectionStart, selectionEnd;
    std::optional<double> dragStartX;
    std::optional<double> mouseDownTime; // seconds on the editor's clock
    std::optional<QUuid> activeBendPointId;
    bool isBending = false;
    struct HoveredBend {
        QPointF point;
        QString value;
    };
    std::optional<HoveredBend> hoveredBendInfo;
    std::optional<double> lastClickTime;
    std::optional<double> lastClickPosition;
    BendDragPhase bendDragPhase = BendDragPhase::idle;
    std::optional<QPointF> bendDragOrigin;
    float bendAngle = 0;
    float bendMagnitude = 0;
    float bendDragRawPeak = 0;
    float bendDragStartAmpScale = 1, bendDragStartDrive = 1, bendDragStartSpectral = 1, bendDragStartWarp = 1;
    bool showGestureGuide = false;
    bool importButtonHovered = false, finderImportHovered = false;
    bool idleImportHovered = false, idleImportPressed = false;
    double idleSinePhase = 0;
    uint64_t playheadTick = 0;
};

} // namespace zv
