#include "views/theme/TabIconCanvas.h"

#include <QHash>
#include <QPainter>

#include "views/theme/FaceCache.h"
#include "views/theme/IconInk.h"

namespace zv {

namespace {

struct Entry {
    const char* id;
    TabIconCanvas::Routine routine;
};

} // namespace

TabIconCanvas::Routine TabIconCanvas::routineFor(const QString& id) {
    static const QHash<QString, Routine> table = [] {
        const Entry entries[] = {
            {"audio-library", &drawAudioLibrary},
            {"generated", &drawGenerated},
            {"library", &drawLibrary},
            {"plugin", &drawPlugin},
            {"mixer", &drawMixer},
            {"stems", &drawStems},
            {"kelmo", &drawKelmo},
            {"arp-editor", &drawArpEditor},
            {"channel-strip", &drawChannelStrip},
            {"patterns", &drawPatterns},
            {"dsp", &drawDsp},
            {"sound", &drawSound},
            {"instrument", &drawInstrument},
            {"drums", &drawDrums},
            {"synth", &drawDezavOrora},
            {"dezavorora", &drawDezavOrora},
            {"plugin-browser", &drawPluginBrowser},
            {"features", &drawFeatures},
            {"ideas", &drawIdeas},
            {"settings", &drawSettings},
            {"volume", &drawVolumeAtDispatchLevel},
            {"loop", &drawLoop},
            {"metronome", &drawMetronome},
            {"help", &drawHelp},
            {"perf", &drawPerf},
            {"punch", &drawPunch},
            {"punch_in", &drawPunchIn},
            {"punch_out", &drawPunchOut},
            {"vcpu", &drawVCPU},
            {"arcade", &drawArcade},
            {"sculptor", &drawSculptor},
            {"fiber", &drawFiber},
            {"arch-diagram", &drawArchDiagram},
            {"speaker-out", &drawSpeakerOut},
            {"bookset", &drawBookset},
            {"register", &drawRegister},
            {"rirodurev", &drawRiroDurev},
            {"choir", &drawChoir},
            {"voice", &drawVoice},
            {"marketing", &drawMarketing},
            {"vintagepoly", &drawVintagePoly},
            {"noe", &drawNOE},
            {"gbp", &drawGBP},
            {"hrs", &drawHRS},
            {"acl", &drawACL},
            {"chaos", &drawChaos},
            {"gamma", &drawGamma},
            {"gateway", &drawGateway},
            {"midi", &drawMidi},
            {"signal-flow", &drawSignalFlow},
            {"register-arch", &drawRegisterArch},
            {"dev", &drawDev},
            {"bullet", &drawBullet},
            {"mac", &drawMAC},
            {"vuzuveda", &drawVuzuveda},
            {"forth-ui", &drawForthUI},
            {"chat", &drawChat},
            {"cc-overview", &drawCCOverview},
            {"controller", &drawController},
            {"music.note.list", &drawAlbumBrowser},
            {"tasklist", &drawTaskList},
            {"roadmap", &drawRoadmap},
            {"distribution", &drawDistribution},
            {"scissors", &drawScissors},
            {"master-arp", &drawMasterArp},
            {"analog-arp", &drawAnalogArp},
            {"quick-arp", &drawQuickArp},
            {"euclidean-arp", &drawEuclideanArp},
            {"chord-arp", &drawChordArp},
            {"drone-arp", &drawDroneArp},
            {"random-arp", &drawRandomArp},
            {"bass-arp", &drawBassArp},
            {"database", &drawDatabase},
        };
        QHash<QString, Routine> t;
        for (const Entry& e : entries) t.insert(QString::fromLatin1(e.id), e.routine);
        return t;
    }();
    return table.value(id, nullptr);
}

const QStringList& TabIconCanvas::ids() {
    static const QStringList list = {
        "audio-library", "generated", "library", "plugin", "mixer", "stems", "kelmo", "arp-editor",
        "channel-strip", "patterns", "dsp", "sound", "instrument", "drums", "synth", "dezavorora",
        "plugin-browser", "features", "ideas", "settings", "volume", "loop", "metronome", "help",
        "perf", "punch", "punch_in", "punch_out", "vcpu", "arcade", "sculptor", "fiber",
        "arch-diagram", "speaker-out", "bookset", "register", "rirodurev", "choir", "voice",
        "marketing", "vintagepoly", "noe", "gbp", "hrs", "acl", "chaos", "gamma", "gateway", "midi",
        "signal-flow", "register-arch", "dev", "bullet", "mac", "vuzuveda", "forth-ui", "chat",
        "cc-overview", "controller", "music.note.list", "tasklist", "roadmap", "distribution",
        "scissors", "master-arp", "analog-arp", "quick-arp", "euclidean-arp", "chord-arp",
        "drone-arp", "random-arp", "bass-arp", "database"};
    return list;
}

bool TabIconCanvas::hasDrawing(const QString& id) { return routineFor(id) != nullptr; }

void TabIconCanvas::draw(QPainter& p, const QString& id, const QColor& color) {
    const Routine routine = routineFor(id);
    if (!routine) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    IconInk ink(p, color);
    routine(ink);
    p.restore();
}

void TabIconCanvas::paint(QPainter& p, const QRectF& frame, const QString& id, const QColor& color) {
    if (!routineFor(id)) return;
    const QRectF box(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // Strokes and the drum's rim reach a little past the grid.
    const QMarginsF bleed(3, 3, 3, 3);
    const FaceKey key{{1, FaceCache::part(id), qint64(color.rgba()), FaceCache::themePart()}};
    FaceCache::paint(p, box, key, [&](QPainter& fp, const QRectF& r) {
        fp.save();
        fp.translate(r.topLeft());
        draw(fp, id, color);
        fp.restore();
    }, bleed);
}

TabIconCanvas::TabIconCanvas(const QString& tab, ColorRef color, QWidget* parent)
    : QWidget(parent), tab_(tab), color_(color) {
    setMinimumSize(14, 14);
}

void TabIconCanvas::setTab(const QString& tab) {
    if (tab == tab_) return;
    tab_ = tab;
    update();
}

void TabIconCanvas::setColor(ColorRef color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TabIconCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), tab_, color_.resolve());
}

} // namespace zv
