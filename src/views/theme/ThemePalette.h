#pragma once
// One theme: 53 named colours. Two fixed palettes exist, built once on first use; the theme
// manager says which one is active and views read it through ZelvarColors.
#include <QColor>

#include <array>

namespace zv {

struct ThemePalette {
    QColor bgInset;          // background inside inset wells (deepest)
    QColor bgPrimary;        // main window background
    QColor bgSecondary;
    QColor bgPanel;
    QColor bgSurface;
    QColor bgElevated;       // raised surfaces
    QColor metalDark;
    QColor metalMid;
    QColor metalLight;
    QColor metalHighlight;
    QColor chrome;           // chrome stroke
    QColor chromeBright;
    QColor shineColor;       // shine highlight lines
    QColor accentPrimary;
    QColor accentSecondary;
    QColor accentHover;      // accent under the pointer
    QColor accentWarm;
    QColor sculptorAccent;
    QColor waveformColor;
    QColor waveformRms;
    QColor waveformHot;
    QColor playGreen;
    QColor recordRed;
    QColor muteActive;
    QColor soloActive;
    QColor midiGreen;
    QColor midiFlash;
    QColor choirPurple;
    QColor textBright;
    QColor textPrimary;
    QColor textSecondary;
    QColor textDisabled;
    QColor lcdText;
    QColor lcdBg;
    QColor lcdDim;           // unlit LCD segments
    QColor lcdBorder;
    QColor meterGreenLow;
    QColor meterGreen;
    QColor meterYellow;
    QColor meterOrange;
    QColor meterRed;
    QColor playheadColor;
    QColor gridLine;
    QColor gridBar;
    QColor gridBeat;
    QColor terminalGreen;    // console text of the live-coding view
    QColor terminalGreenBright;
    QColor borderSubtle;
    QColor borderAccent;
    QColor selectionPurple;
    QColor stepHot;          // hot step of the step sequencers
    QColor tagInfo;
    QColor tagWarning;

    static const ThemePalette& zelvarDark();
    static const ThemePalette& studioLight();

    bool operator==(const ThemePalette&) const = default;
};

// A theme colour by role: lets a widget follow one role across theme switches.
using ThemeColor = QColor ThemePalette::*;

// Every field with its name, in declaration order (the settings window, tests and tools list
// them; views use the fields directly).
struct ThemeColorField {
    const char* name;
    ThemeColor member;
};
extern const std::array<ThemeColorField, 53> kThemeColorFields;

} // namespace zv
