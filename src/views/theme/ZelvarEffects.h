#pragma once
// The shared decorations every panel is drawn with, as painting helpers. Each reads the theme
// and the active palette when it paints, so a theme switch shows at the next repaint. Helpers
// paint into the rectangle of the decorated surface; shadows and glows reach beyond it.
//
// Order for a surface that carries content: the background helpers first, then the content,
// then the overlays (insets, lines, borders). Widgets that hold child widgets put the overlays
// into a DecorationOverlay so that they lie over the children.
#include <QColor>
#include <QMargins>
#include <QRectF>

class QPainter;
class QWidget;

namespace zv {

class ZelvarEffects {
public:
    ZelvarEffects() = delete;

    // ---- insets -----------------------------------------------------------------------------
    // An inner shadow along the inside of the rounded rectangle (see shadows::paintInset).
    static void insetShadow(QPainter& p, const QRectF& r, const QColor& color, qreal radius,
                            qreal yOffset, qreal cornerRadius);
    // Larger recessed areas: a hairline border (light) or two inner shadows (dark).
    static void controlInset(QPainter& p, const QRectF& r, qreal cornerRadius);
    // Smaller recessed areas: one inner shadow whose strength follows the theme.
    static void slotInset(QPainter& p, const QRectF& r, qreal cornerRadius);
    // Readouts sunk like the glass of an LCD: one soft shadow (light) or two (dark). The
    // readout's own fill and border are the caller's, painted before.
    static void lcdInset(QPainter& p, const QRectF& r, qreal cornerRadius);

    // ---- lines and borders ------------------------------------------------------------------
    // A 1-point highlight along the top edge (dark theme only), kept clear of rounded corners.
    static void shineTop(QPainter& p, const QRectF& r, qreal opacity, qreal cornerRadius);
    // A rounded border whose top edge has its own colour (dark); a black hairline (light).
    static void chromeStroke(QPainter& p, const QRectF& r, const QColor& normal, const QColor& top,
                             qreal cornerRadius, qreal lineWidth);
    // A 1-point accent line along the bottom edge fading out to both ends (dark theme only).
    static void copperGlowLine(QPainter& p, const QRectF& r, qreal opacity, qreal horizontalPadding);

    // ---- raised button ----------------------------------------------------------------------
    // The whole look of a button or pad in its state (active wins over hovered): shadows, fill,
    // shine and chrome border. The caller paints the label afterwards.
    static void raisedButton(QPainter& p, const QRectF& r, bool isActive, bool isHovered,
                             const QColor& activeColor, qreal cornerRadius);
    // Its two parts: the drop shadow and glow beneath it, and the face itself.
    static void raisedButtonShadows(QPainter& p, const QRectF& r, bool isActive,
                                    const QColor& activeColor, qreal cornerRadius);
    static void raisedButtonFace(QPainter& p, const QRectF& r, bool isActive, bool isHovered,
                                 const QColor& activeColor, qreal cornerRadius);
    // How far the shadows reach beyond the button's rectangle.
    static QMarginsF raisedButtonShadowReach();

    // ---- panel header, channel strip, synth section -----------------------------------------
    // Header bar of a panel: its background (under the row) and its lines (over the row).
    static void panelHeaderBackground(QPainter& p, const QRectF& r);
    static void panelHeaderOverlay(QPainter& p, const QRectF& r);
    static void panelHeader(QPainter& p, const QRectF& r) {
        panelHeaderBackground(p, r);
        panelHeaderOverlay(p, r);
    }

    // A mixer channel strip card: drop shadow and fill (under the strip's controls), then
    // border, top line, inner shadow and glow (over them). `hover` is the share of the hovered
    // look, 0...1, so a fade of the border passes through its colours.
    static constexpr qreal channelStripRadius = 4;
    static void channelStripShadow(QPainter& p, const QRectF& r);
    static void channelStripBackground(QPainter& p, const QRectF& r, bool isMaster);
    static void channelStripOverlay(QPainter& p, const QRectF& r, qreal hover, bool isMaster);
    static void channelStrip(QPainter& p, const QRectF& r, bool isHovered, bool isMaster) {
        channelStripShadow(p, r);
        channelStripBackground(p, r, isMaster);
        channelStripOverlay(p, r, isHovered, isMaster);
    }
    static QMarginsF channelStripShadowReach();

    // A synthesizer editor section: 12 points left and right, 10 above and below, and a
    // metal-dark divider along the bottom of the padded area.
    static QMargins synthSectionPadding() { return QMargins(12, 10, 12, 10); }
    static void synthSectionDivider(QPainter& p, const QRectF& padded);
    // Gives a section widget the padding and the divider.
    static void applySynthSectionPadding(QWidget* section);

    // ---- tooltips ---------------------------------------------------------------------------
    // The help text shown while the pointer rests on the widget; clicks are untouched.
    static void tooltip(QWidget* w, const QString& text);

private:
    // The faces behind the cached ones.
    static void drawRaisedFace(QPainter& p, const QRectF& r, bool isActive, bool hovered, const QColor& activeColor,
                               qreal cornerRadius);
    static void drawHeaderBackground(QPainter& p, const QRectF& r);
    static void drawHeaderOverlay(QPainter& p, const QRectF& r);
    static void drawStripBackground(QPainter& p, const QRectF& r, bool isMaster);
    static void drawStripOverlay(QPainter& p, const QRectF& r, bool isHovered, bool isMaster);
};

// Black or white at a fixed opacity, the only colours the decorations use beside the palette.
inline QColor black(qreal opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }

} // namespace zv
