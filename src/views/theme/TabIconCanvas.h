#pragma once
// The application's own icons for panels and tools: a 14 × 14 point line drawing per icon id
// (a panel tab id or an icon name of its own), in one colour. Ids are compared exactly; an id
// without a drawing draws nothing. The drawing never scales: in a larger frame it stays
// 14 × 14, centred.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>

#include "views/theme/ZelvarColors.h"

class QPainter;

namespace zv {

class IconInk;

class TabIconCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal side = 14;

    using Routine = void (*)(IconInk&);

    TabIconCanvas(const QString& tab, ColorRef color, QWidget* parent = nullptr);

    void setTab(const QString& tab);
    void setColor(ColorRef color);
    const QString& tab() const { return tab_; }

    QSize sizeHint() const override { return QSize(14, 14); }

    // Whether `id` has a drawing.
    static bool hasDrawing(const QString& id);
    // Every id with a drawing, in dispatch order.
    static const QStringList& ids();
    // Draws `id` in the 14 × 14 square at the painter's origin.
    static void draw(QPainter& p, const QString& id, const QColor& color);
    // Draws `id` centred, unscaled, in `frame`.
    static void paint(QPainter& p, const QRectF& frame, const QString& id, const QColor& color);

    // The notes of the arpeggio drawings: (x, height) on the baseline y = 13.
    static constexpr std::array<std::pair<qreal, qreal>, 5> arpSteps{
        {{2.0, 4.0}, {4.6, 6.5}, {7.2, 9.5}, {9.8, 7.5}, {12.4, 5.0}}};

    // The loudspeaker shared with the transport bar's speaker icon: waves above level 0 (the
    // outer one above 0.35), a cross at 0, below or not a number.
    static void drawVolume(IconInk&, float level);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString tab_;
    ColorRef color_;

    // Drawing routines (one per icon), in the 14-point frame.
    static void drawAudioLibrary(IconInk&);
    static void drawGenerated(IconInk&);
    static void drawLibrary(IconInk&);
    static void drawPlugin(IconInk&);
    static void drawMixer(IconInk&);
    static void drawStems(IconInk&);
    static void drawKelmo(IconInk&);
    static void drawArpEditor(IconInk&);
    static void drawChannelStrip(IconInk&);
    static void drawPatterns(IconInk&);
    static void drawDsp(IconInk&);
    static void drawSound(IconInk&);
    static void drawInstrument(IconInk&);
    static void drawDrums(IconInk&);
    static void drawDezavOrora(IconInk&);
    static void drawPluginBrowser(IconInk&);
    static void drawFeatures(IconInk&);
    static void drawIdeas(IconInk&);
    static void drawSettings(IconInk&);
    static void drawLoop(IconInk&);
    static void drawMetronome(IconInk&);
    static void drawHelp(IconInk&);
    static void drawPerf(IconInk&);
    static void drawPunch(IconInk&);
    static void drawPunchIn(IconInk&);
    static void drawPunchOut(IconInk&);
    static void drawVCPU(IconInk&);
    static void drawArcade(IconInk&);
    static void drawSculptor(IconInk&);
    static void drawFiber(IconInk&);
    static void drawArchDiagram(IconInk&);
    static void drawSpeakerOut(IconInk&);
    static void drawBookset(IconInk&);
    static void drawRegister(IconInk&);
    static void drawRiroDurev(IconInk&);
    static void drawChoir(IconInk&);
    static void drawVoice(IconInk&);
    static void drawMarketing(IconInk&);
    static void drawVintagePoly(IconInk&);
    static void drawNOE(IconInk&);
    static void drawGBP(IconInk&);
    static void drawHRS(IconInk&);
    static void drawACL(IconInk&);
    static void drawChaos(IconInk&);
    static void drawGamma(IconInk&);
    static void drawGateway(IconInk&);
    static void drawMidi(IconInk&);
    static void drawSignalFlow(IconInk&);
    static void drawRegisterArch(IconInk&);
    static void drawDev(IconInk&);
    static void drawBullet(IconInk&);
    static void drawMAC(IconInk&);
    static void drawVuzuveda(IconInk&);
    static void drawForthUI(IconInk&);
    static void drawChat(IconInk&);
    static void drawCCOverview(IconInk&);
    static void drawController(IconInk&);
    static void drawAlbumBrowser(IconInk&);
    static void drawTaskList(IconInk&);
    static void drawRoadmap(IconInk&);
    static void drawDistribution(IconInk&);
    static void drawScissors(IconInk&);
    static void drawMasterArp(IconInk&);
    static void drawAnalogArp(IconInk&);
    static void drawQuickArp(IconInk&);
    static void drawEuclideanArp(IconInk&);
    static void drawChordArp(IconInk&);
    static void drawDroneArp(IconInk&);
    static void drawRandomArp(IconInk&);
    static void drawBassArp(IconInk&);
    static void drawDatabase(IconInk&);

    static void drawVolumeAtDispatchLevel(IconInk& ink) { drawVolume(ink, 0.7f); }
    static void drawKelmoOrFeatures(IconInk& ink, qreal width);
    static void drawArpBars(IconInk& ink, const QColor (&fills)[5], bool bass = false);
    static Routine routineFor(const QString& id);
};

} // namespace zv
