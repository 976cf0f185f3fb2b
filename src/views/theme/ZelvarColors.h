#pragma once
// The theme colours by name, read from the active palette at the moment of the call: a view
// that paints after a theme switch gets the new colour. Each accessor is a direct read of one
// field (no lookup, no allocation). Main thread only.
#include <QColor>

#include <cstdint>

#include "views/theme/ThemeManager.h"

namespace zv {

enum class AudioPathType : uint8_t; // state/EngineTypes.h

class ZelvarColors {
public:
    ZelvarColors() = delete;

    static const QColor& bgInset() { return p().bgInset; }
    static const QColor& bgPrimary() { return p().bgPrimary; }
    static const QColor& bgSecondary() { return p().bgSecondary; }
    static const QColor& bgPanel() { return p().bgPanel; }
    static const QColor& bgSurface() { return p().bgSurface; }
    static const QColor& bgElevated() { return p().bgElevated; }
    static const QColor& metalDark() { return p().metalDark; }
    static const QColor& metalMid() { return p().metalMid; }
    static const QColor& metalLight() { return p().metalLight; }
    static const QColor& metalHighlight() { return p().metalHighlight; }
    static const QColor& chrome() { return p().chrome; }
    static const QColor& chromeBright() { return p().chromeBright; }
    static const QColor& shineColor() { return p().shineColor; }
    static const QColor& accentPrimary() { return p().accentPrimary; }
    static const QColor& accentSecondary() { return p().accentSecondary; }
    static const QColor& accentHover() { return p().accentHover; }
    static const QColor& accentWarm() { return p().accentWarm; }
    static const QColor& sculptorAccent() { return p().sculptorAccent; }
    static const QColor& waveformColor() { return p().waveformColor; }
    static const QColor& waveformRms() { return p().waveformRms; }
    static const QColor& waveformHot() { return p().waveformHot; }
    static const QColor& playGreen() { return p().playGreen; }
    static const QColor& recordRed() { return p().recordRed; }
    static const QColor& muteActive() { return p().muteActive; }
    static const QColor& soloActive() { return p().soloActive; }
    static const QColor& midiGreen() { return p().midiGreen; }
    static const QColor& midiFlash() { return p().midiFlash; }
    static const QColor& choirPurple() { return p().choirPurple; }
    static const QColor& textBright() { return p().textBright; }
    static const QColor& textPrimary() { return p().textPrimary; }
    static const QColor& textSecondary() { return p().textSecondary; }
    static const QColor& textDisabled() { return p().textDisabled; }
    static const QColor& lcdText() { return p().lcdText; }
    static const QColor& lcdBg() { return p().lcdBg; }
    static const QColor& lcdDim() { return p().lcdDim; }
    static const QColor& lcdBorder() { return p().lcdBorder; }
    static const QColor& meterGreenLow() { return p().meterGreenLow; }
    static const QColor& meterGreen() { return p().meterGreen; }
    static const QColor& meterYellow() { return p().meterYellow; }
    static const QColor& meterOrange() { return p().meterOrange; }
    static const QColor& meterRed() { return p().meterRed; }
    static const QColor& playheadColor() { return p().playheadColor; }
    static const QColor& gridLine() { return p().gridLine; }
    static const QColor& gridBar() { return p().gridBar; }
    static const QColor& gridBeat() { return p().gridBeat; }
    static const QColor& terminalGreen() { return p().terminalGreen; }
    static const QColor& terminalGreenBright() { return p().terminalGreenBright; }
    static const QColor& borderSubtle() { return p().borderSubtle; }
    static const QColor& borderAccent() { return p().borderAccent; }
    static const QColor& selectionPurple() { return p().selectionPurple; }
    static const QColor& stepHot() { return p().stepHot; }
    static const QColor& tagInfo() { return p().tagInfo; }
    static const QColor& tagWarning() { return p().tagWarning; }

    // A role's colour in the active palette.
    static const QColor& of(ThemeColor role) { return p().*role; }

    // The colour of an audio path of the engine; the same in both themes.
    static QColor pathColor(AudioPathType path);

private:
    static const ThemePalette& p() { return ThemeManager::current(); }
};

// A colour "at opacity a": its alpha multiplied by a.
inline QColor withOpacity(QColor c, qreal a) {
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// A colour a widget keeps: a theme role (followed across theme switches) or a fixed colour,
// either at an opacity. Resolved when the widget paints.
class ColorRef {
public:
    ColorRef() = default;
    ColorRef(ThemeColor role, qreal opacity = 1) : role_(role), opacity_(opacity) {}
    ColorRef(const QColor& fixed, qreal opacity = 1) : fixed_(fixed), opacity_(opacity) {}
    ColorRef(Qt::GlobalColor fixed, qreal opacity = 1) : fixed_(fixed), opacity_(opacity) {}

    QColor resolve() const {
        const QColor c = role_ ? ZelvarColors::of(role_) : fixed_;
        return opacity_ == 1 ? c : withOpacity(c, opacity_);
    }
    bool isRole() const { return role_ != nullptr; }
    bool operator==(const ColorRef&) const = default;

private:
    ThemeColor role_ = nullptr;
    QColor fixed_;
    qreal opacity_ = 1;
};

} // namespace zv
