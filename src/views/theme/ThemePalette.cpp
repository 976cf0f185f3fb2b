#include "views/theme/ThemePalette.h"

namespace zv {

namespace {

QColor rgb(float r, float g, float b, float opacity = 1.0f) {
    QColor c = QColor::fromRgbF(r, g, b);
    c.setAlphaF(opacity);
    return c;
}

} // namespace

const ThemePalette& ThemePalette::zelvarDark() {
    static const ThemePalette p{
        .bgInset = rgb(0.024f, 0.024f, 0.047f),
        .bgPrimary = rgb(0.047f, 0.047f, 0.078f),
        .bgSecondary = rgb(0.071f, 0.071f, 0.11f),
        .bgPanel = rgb(0.094f, 0.094f, 0.141f),
        .bgSurface = rgb(0.118f, 0.118f, 0.173f),
        .bgElevated = rgb(0.149f, 0.149f, 0.212f),
        .metalDark = rgb(0.173f, 0.173f, 0.227f),
        .metalMid = rgb(0.235f, 0.235f, 0.306f),
        .metalLight = rgb(0.329f, 0.329f, 0.408f),
        .metalHighlight = rgb(0.455f, 0.455f, 0.565f),
        .chrome = rgb(0.627f, 0.627f, 0.729f),
        .chromeBright = rgb(0.784f, 0.784f, 0.855f),
        .shineColor = rgb(0.706f, 0.725f, 0.902f),
        .accentPrimary = rgb(0.831f, 0.627f, 0.329f),
        .accentSecondary = rgb(0.627f, 0.471f, 0.22f),
        .accentHover = rgb(0.878f, 0.69f, 0.416f),
        .accentWarm = rgb(0.816f, 0.722f, 0.565f),
        .sculptorAccent = rgb(0.329f, 0.557f, 0.831f),
        .waveformColor = rgb(0.784f, 0.533f, 0.471f),
        .waveformRms = rgb(0.596f, 0.439f, 0.376f),
        .waveformHot = rgb(0.855f, 0.659f, 0.596f),
        .playGreen = rgb(0.18f, 0.8f, 0.443f),
        .recordRed = rgb(0.906f, 0.298f, 0.235f),
        .muteActive = rgb(0.906f, 0.298f, 0.235f),
        .soloActive = rgb(0.945f, 0.769f, 0.059f),
        .midiGreen = rgb(0.29f, 0.871f, 0.502f),
        .midiFlash = rgb(0.525f, 0.937f, 0.675f),
        .choirPurple = rgb(0.753f, 0.518f, 0.988f),
        .textBright = rgb(0.941f, 0.941f, 0.965f),
        .textPrimary = rgb(0.847f, 0.847f, 0.894f),
        .textSecondary = rgb(0.533f, 0.533f, 0.643f),
        .textDisabled = rgb(0.29f, 0.29f, 0.392f),
        .lcdText = rgb(0.831f, 0.627f, 0.329f),
        .lcdBg = rgb(0.039f, 0.031f, 0.031f),
        .lcdDim = rgb(0.18f, 0.118f, 0.063f),
        .lcdBorder = rgb(0.094f, 0.063f, 0.039f),
        .meterGreenLow = rgb(0.102f, 0.541f, 0.29f),
        .meterGreen = rgb(0.18f, 0.8f, 0.443f),
        .meterYellow = rgb(0.91f, 0.725f, 0.157f),
        .meterOrange = rgb(0.902f, 0.494f, 0.133f),
        .meterRed = rgb(0.906f, 0.298f, 0.235f),
        .playheadColor = rgb(0.941f, 0.941f, 0.941f),
        .gridLine = rgb(0.627f, 0.647f, 0.863f, 0.04f),
        .gridBar = rgb(0.627f, 0.647f, 0.863f, 0.08f),
        .gridBeat = rgb(0.627f, 0.647f, 0.863f, 0.025f),
        .terminalGreen = rgb(0.4f, 0.9f, 0.4f),
        .terminalGreenBright = rgb(0.3f, 0.9f, 0.3f),
        .borderSubtle = rgb(0.627f, 0.647f, 0.863f, 0.03f),
        .borderAccent = rgb(0.627f, 0.647f, 0.863f, 0.07f),
        .selectionPurple = rgb(0.357f, 0.31f, 0.812f),
        .stepHot = rgb(1.0f, 0.67f, 0.0f),
        .tagInfo = rgb(0.39f, 0.78f, 1.0f),
        .tagWarning = rgb(1.0f, 0.71f, 0.24f),
    };
    return p;
}

const ThemePalette& ThemePalette::studioLight() {
    static const ThemePalette p{
        .bgInset = rgb(0.82f, 0.82f, 0.83f),
        .bgPrimary = rgb(0.86f, 0.86f, 0.87f),
        .bgSecondary = rgb(0.89f, 0.89f, 0.9f),
        .bgPanel = rgb(0.91f, 0.91f, 0.92f),
        .bgSurface = rgb(0.93f, 0.93f, 0.94f),
        .bgElevated = rgb(0.96f, 0.96f, 0.96f),
        .metalDark = rgb(0.75f, 0.75f, 0.77f),
        .metalMid = rgb(0.8f, 0.8f, 0.82f),
        .metalLight = rgb(0.85f, 0.85f, 0.86f),
        .metalHighlight = rgb(0.7f, 0.7f, 0.72f),
        .chrome = rgb(0.5f, 0.5f, 0.53f),
        .chromeBright = rgb(0.35f, 0.35f, 0.38f),
        .shineColor = rgb(1.0f, 1.0f, 1.0f),
        .accentPrimary = rgb(0.0f, 0.478f, 1.0f),
        .accentSecondary = rgb(0.0f, 0.38f, 0.8f),
        .accentHover = rgb(0.2f, 0.56f, 1.0f),
        .accentWarm = rgb(0.35f, 0.55f, 0.8f),
        .sculptorAccent = rgb(0.2f, 0.45f, 0.78f),
        .waveformColor = rgb(0.3f, 0.5f, 0.7f),
        .waveformRms = rgb(0.4f, 0.58f, 0.75f),
        .waveformHot = rgb(0.2f, 0.42f, 0.65f),
        .playGreen = rgb(0.18f, 0.8f, 0.443f),
        .recordRed = rgb(0.906f, 0.298f, 0.235f),
        .muteActive = rgb(0.906f, 0.298f, 0.235f),
        .soloActive = rgb(0.945f, 0.769f, 0.059f),
        .midiGreen = rgb(0.29f, 0.871f, 0.502f),
        .midiFlash = rgb(0.525f, 0.937f, 0.675f),
        .choirPurple = rgb(0.6f, 0.4f, 0.9f),
        .textBright = rgb(0.1f, 0.1f, 0.12f),
        .textPrimary = rgb(0.2f, 0.2f, 0.23f),
        .textSecondary = rgb(0.45f, 0.45f, 0.48f),
        .textDisabled = rgb(0.68f, 0.68f, 0.7f),
        .lcdText = rgb(0.15f, 0.15f, 0.18f),
        .lcdBg = rgb(0.95f, 0.95f, 0.96f),
        .lcdDim = rgb(0.85f, 0.85f, 0.87f),
        .lcdBorder = rgb(0.78f, 0.78f, 0.8f),
        .meterGreenLow = rgb(0.102f, 0.541f, 0.29f),
        .meterGreen = rgb(0.18f, 0.8f, 0.443f),
        .meterYellow = rgb(0.91f, 0.725f, 0.157f),
        .meterOrange = rgb(0.902f, 0.494f, 0.133f),
        .meterRed = rgb(0.906f, 0.298f, 0.235f),
        .playheadColor = rgb(0.15f, 0.15f, 0.15f),
        .gridLine = rgb(0.0f, 0.0f, 0.0f, 0.06f),
        .gridBar = rgb(0.0f, 0.0f, 0.0f, 0.12f),
        .gridBeat = rgb(0.0f, 0.0f, 0.0f, 0.04f),
        .terminalGreen = rgb(0.15f, 0.55f, 0.15f),
        .terminalGreenBright = rgb(0.1f, 0.5f, 0.1f),
        .borderSubtle = rgb(0.0f, 0.0f, 0.0f, 0.06f),
        .borderAccent = rgb(0.0f, 0.0f, 0.0f, 0.12f),
        .selectionPurple = rgb(0.0f, 0.478f, 1.0f, 0.85f),
        .stepHot = rgb(1.0f, 0.67f, 0.0f),
        .tagInfo = rgb(0.0f, 0.48f, 0.9f),
        .tagWarning = rgb(0.9f, 0.6f, 0.0f),
    };
    return p;
}

#define ZV_FIELD(name) ThemeColorField{#name, &ThemePalette::name}
const std::array<ThemeColorField, 53> kThemeColorFields{{
    ZV_FIELD(bgInset), ZV_FIELD(bgPrimary), ZV_FIELD(bgSecondary), ZV_FIELD(bgPanel),
    ZV_FIELD(bgSurface), ZV_FIELD(bgElevated), ZV_FIELD(metalDark), ZV_FIELD(metalMid),
    ZV_FIELD(metalLight), ZV_FIELD(metalHighlight), ZV_FIELD(chrome), ZV_FIELD(chromeBright),
    ZV_FIELD(shineColor), ZV_FIELD(accentPrimary), ZV_FIELD(accentSecondary), ZV_FIELD(accentHover),
    ZV_FIELD(accentWarm), ZV_FIELD(sculptorAccent), ZV_FIELD(waveformColor), ZV_FIELD(waveformRms),
    ZV_FIELD(waveformHot), ZV_FIELD(playGreen), ZV_FIELD(recordRed), ZV_FIELD(muteActive),
    ZV_FIELD(soloActive), ZV_FIELD(midiGreen), ZV_FIELD(midiFlash), ZV_FIELD(choirPurple),
    ZV_FIELD(textBright), ZV_FIELD(textPrimary), ZV_FIELD(textSecondary), ZV_FIELD(textDisabled),
    ZV_FIELD(lcdText), ZV_FIELD(lcdBg), ZV_FIELD(lcdDim), ZV_FIELD(lcdBorder),
    ZV_FIELD(meterGreenLow), ZV_FIELD(meterGreen), ZV_FIELD(meterYellow), ZV_FIELD(meterOrange),
    ZV_FIELD(meterRed), ZV_FIELD(playheadColor), ZV_FIELD(gridLine), ZV_FIELD(gridBar),
    ZV_FIELD(gridBeat), ZV_FIELD(terminalGreen), ZV_FIELD(terminalGreenBright), ZV_FIELD(borderSubtle),
    ZV_FIELD(borderAccent), ZV_FIELD(selectionPurple), ZV_FIELD(stepHot), ZV_FIELD(tagInfo),
    ZV_FIELD(tagWarning),
}};
#undef ZV_FIELD

static_assert(sizeof(ThemePalette) == 53 * sizeof(QColor), "a palette is exactly its 53 colours");

} // namespace zv
