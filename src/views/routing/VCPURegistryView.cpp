#include "views/routing/VCPURegistryView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "views/routing/RoutingCanvas.h"
#include "views/theme/EscapeKeyModifier.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

using namespace routingcolors;

namespace {

struct Reg {
    const char* reg;
    const char* role;
    const char* description;
};

struct Zone {
    const char* icon;
    const char* title;
    QColor (*color)();
    const char* subtitle;
    std::vector<Reg> rows;
};

const std::vector<Zone>& zones()
{
    static const std::vector<Zone> z = {
        {"slider.horizontal.3", "PARAMETERS", orange, "Q0–Q9 = 40 f32 slots",
         {{"Q0", "P0–P3", "Freq / Rate / Cutoff / Shape"},
          {"Q1", "P4–P7", "Attack / Decay / Sustain / Release"},
          {"Q2", "P8–P11", "Resonance / Drive / Mix / Depth"},
          {"Q3", "P12–P15", "LFO Rate / LFO Depth / Pan / Width"},
          {"Q4", "P16–P19", "Delay Time / Feedback / Mod Rate / Mod Depth"},
          {"Q5", "P20–P23", "Filter Type / Env Amt / Vel Sens / Key Track"},
          {"Q6", "P24–P27", "Chorus Rate / Chorus Depth / Reverb Mix / Reverb Size"},
          {"Q7", "P28–P31", "Comp Thresh / Comp Ratio / Comp Attack / Comp Release"},
          {"Q8", "P32–P35", "EQ Low / EQ Mid / EQ High / EQ Freq"},
          {"Q9", "P36–P39", "Master Gain / Master Pan / Aux Send 1 / Aux Send 2"}}},
        {"waveform.path", "SIGNAL BUS", cyan, "Q10 = 4-wide NEON",
         {{"Q10", "Signal", "4-channel interleaved signal bus (ch0–ch3)"},
          {"Q11", "Scratch 1", "Per-effect temporary"},
          {"Q12", "Scratch 2", "Per-effect temporary"},
          {"Q13", "Scratch 3", "Per-effect temporary"},
          {"Q14", "Scratch 4", "Per-effect temporary"},
          {"Q15", "Scratch 5", "Per-effect temporary"}}},
        {"memorychip", "PERSISTENT STATE", purple, "Q16–Q31 = 64 f32 slots",
         {{"Q16–Q17", "Mod Bus", "D16/D17 LFO modulation persistence across loops"},
          {"Q18–Q19", "Filter", "Biquad state (x[n-1], x[n-2], y[n-1], y[n-2]) × 4ch"},
          {"Q20–Q21", "Envelope", "ADSR phase + level per voice"},
          {"Q22–Q23", "Oscillator", "Phase accumulators per voice"},
          {"Q24–Q25", "Delay", "Read/write positions, feedback state"},
          {"Q26–Q27", "LFO", "LFO phase, smoothed output"},
          {"Q28–Q31", "Free", "Available for reverb, chorus, extra voices"}}},
        {"arrow.left.arrow.right", "GP REGISTERS", green, "I/O + Control",
         {{"X0", "Input Buf", "Audio input buffer pointer (auto-advancing)"},
          {"X1", "Output Buf", "Audio output buffer pointer (auto-advancing)"},
          {"X2", "Sample Count", "Frames to process this callback"},
          {"X3", "Delay Buf", "Delay line base pointer"},
          {"X6", "Ext Params", "Extended parameter block pointer"},
          {"X7", "Sidechain", "Source/sidechain buffer pointer"},
          {"X10", "MIDI", "MIDI event ring buffer pointer"},
          {"X11", "Automation", "Per-sample automation data pointer"},
          {"X12", "Send 1", "Aux send 1 buffer pointer"},
          {"X13", "Send 2", "Aux send 2 buffer pointer"},
          {"X14", "Viz", "Visualization writeback pointer"}}},
        {"pianokeys", "POLYPHONY", yellow, "X25–X30 = 6-voice state",
         {{"X25", "Voice 0", "State pointer for voice 0"},
          {"X26", "Voice 1", "State pointer for voice 1"},
          {"X27", "Voice 2", "State pointer for voice 2"},
          {"X28", "Voice 3", "State pointer for voice 3"},
          {"X29", "Voice 4", "State pointer for voice 4"},
          {"X30", "Voice 5", "State pointer for voice 5"}}},
    };
    return z;
}

struct Isolation {
    const char* title;
    QColor (*color)();
    const char* text;
};

const Isolation kIsolation[3] = {
    {"INPUTS", orange, "Trampoline-set before wf-begin. Host writes Q0–Q9, X0–X2. DSP binary reads only."},
    {"COMPUTE", cyan,
     "Sample loop (wf-begin … wf-loop). Q10 signal bus + Q11–Q15 scratch. Reset per effect via D-reg reload."},
    {"MEMORY", purple,
     "Q16–Q31 persist across callbacks. D-register FCVT S↔D for state load/store. Survives buffer boundaries."},
};

const char* const kNote =
    "All 40 params + 64 state slots live in registers. Zero memory traffic for parameter access. Binaries are "
    "36–696 bytes — L1 cache resident. No ABI constraints in factory dispatch: all 31 GP + 32 SIMD registers are "
    "free.";

class RegistryTitle : public RoutingCanvas {
public:
    RegistryTitle(VCPURegistryView* sheet) : RoutingCanvas(sheet), sheet_(sheet) { setFixedHeight(int(height0())); }
    static qreal height0() { return 12 + RoutingDraw::lineHeight(ZelvarFonts::themed(13, QFont::Black)) + 12; }
    qreal draw(RoutingDraw& d, qreal w) override {
        const qreal h = height0();
        const QFont titleFont = ZelvarFonts::themed(13, QFont::Black, 1.5);
        const QFont subFont = ZelvarFonts::themed(8);
        d.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(0.025f, 0.025f, 0.04f));
        d.hline(0, h - 1, w, alpha(purple(), 0.3));
        d.symbol(QRectF(20, h / 2 - 8, 16, 16), "cpu", purple(), QFont::Bold);
        const QString title = QStringLiteral("DSP REGISTER CONVENTION");
        const qreal tw = RoutingDraw::textWidth(title, titleFont) + 2;
        d.text(QRectF(20 + 16 + 8, 0, tw, h), title, titleFont, Qt::white);
        const QString sub = QStringLiteral("DSPHost + RUZErurevovar • Host ARM64 BLR");
        // The close control sits after the subtitle, at the bar's right edge.
        const QRectF close(w - 20 - 16, h / 2 - 8, 16, 16);
        const qreal sw = std::min(RoutingDraw::textWidth(sub, subFont) + 2, std::max<qreal>(0, close.left() - 12 - (44 + tw)));
        d.text(QRectF(close.left() - 12 - sw, 0, sw, h), sub, subFont, dim());
        d.roundRect(close, 8, white(0.06));
        d.symbol(close.adjusted(4, 4, -4, -4), "xmark", white(0.6), QFont::Bold);
        d.hit(close, "close", "Close (Esc)", [s = sheet_] { s->requestClose(); });
        return h;
    }

private:
    VCPURegistryView* sheet_;
};

class RegistryContent : public RoutingCanvas {
public:
    using RoutingCanvas::RoutingCanvas;
    qreal draw(RoutingDraw& d, qreal w) override {
        const QFont zoneTitle = ZelvarFonts::themed(11, QFont::Black, 1);
        const QFont zoneSub = ZelvarFonts::themed(9);
        const QFont regFont = ZelvarFonts::themed(10, QFont::Bold);
        const QFont descFont = ZelvarFonts::themed(9);
        const QFont isoTitle = ZelvarFonts::themed(10, QFont::Black, 0.5);
        const QFont bodyFont = ZelvarFonts::themed(10);
        const qreal x = 20, inner = w - 40;
        qreal y = 20;
        auto zoneHeader = [&](const char* icon, const QString& title, const QColor& color, const QString& sub) {
            const qreal h = RoutingDraw::lineHeight(zoneTitle);
            d.symbol(QRectF(x, y + h / 2 - 6.5, 13, 13), icon, color, QFont::Bold);
            const qreal tw = RoutingDraw::textWidth(title, zoneTitle) + 2;
            d.text(QRectF(x + 13 + 8, y, tw, h), title, zoneTitle, color);
            d.text(QRectF(x + 13 + 8 + tw + 8, y, std::max<qreal>(0, inner - tw - 29), h), sub, zoneSub, alpha(color, 0.5));
            y += h + 16;
        };
        auto divider = [&] {
            d.hline(x, y, inner, alpha(purple(), 0.15));
            y += 1 + 16;
        };
        for (const Zone& z : zones()) {
            const QColor color = z.color();
            zoneHeader(z.icon, z.title, color, QString::fromUtf8(z.subtitle));
            const qreal lineH = 4 + RoutingDraw::lineHeight(regFont) + 4;
            for (const Reg& r : z.rows) {
                const QRectF line(x, y, inner, lineH);
                d.roundRect(line, 2, alpha(color, 0.03));
                d.text(QRectF(x + 8, y, 70, lineH), QString::fromUtf8(r.reg), regFont, color);
                d.text(QRectF(x + 8 + 70, y, 90, lineH), QString::fromUtf8(r.role), regFont, white(0.6));
                d.text(QRectF(x + 8 + 160, y, std::max<qreal>(0, inner - 176), lineH), QString::fromUtf8(r.description),
                       descFont, white(0.35));
                y += lineH + 2;
            }
            y += 16 - 2;
            divider();
        }
        zoneHeader("shield.lefthalf.filled", "ISOLATION ZONES", red(), "Three protection domains");
        for (const Isolation& iso : kIsolation) {
            const QColor color = iso.color();
            const qreal th = RoutingDraw::lineHeight(isoTitle), bh = RoutingDraw::lineHeight(descFont);
            const qreal h = 8 + th + 2 + bh + 8;
            d.roundRect(QRectF(x, y, inner, h), 4, alpha(color, 0.04));
            d.roundRect(QRectF(x + 8, y + 8, 3, th + 2 + bh), 2, color);
            d.text(QRectF(x + 8 + 3 + 8, y + 8, inner - 27, th), iso.title, isoTitle, color);
            d.text(QRectF(x + 8 + 3 + 8, y + 8 + th + 2, inner - 27, bh), QString::fromUtf8(iso.text), descFont, white(0.4));
            y += h + 6;
        }
        y += 16 - 6;
        divider();
        // The closing note wraps within the box.
        const QRectF textBox(x + 12 + 12 + 8, y + 12, inner - 44, 1000);
        const QRectF need = QFontMetricsF(bodyFont).boundingRect(textBox, Qt::TextWordWrap, QString::fromUtf8(kNote));
        const qreal h = 12 + need.height() + 12;
        d.roundRect(QRectF(x, y, inner, h), 6, alpha(yellow(), 0.04), alpha(yellow(), 0.15));
        d.symbol(QRectF(x + 12, y + 12, 12, 12), "bolt.fill", yellow());
        if (QPainter* p = d.painter()) {
            p->save();
            p->setFont(bodyFont);
            p->setPen(white(0.5));
            p->drawText(QRectF(textBox.left(), textBox.top(), textBox.width(), need.height() + 2), Qt::TextWordWrap,
                        QString::fromUtf8(kNote));
            p->restore();
        }
        y += h + 20;
        return y;
    }
};

} // namespace

VCPURegistryView::VCPURegistryView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new RegistryTitle(this);
    layout->addWidget(title_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new RegistryContent();
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false); // setWidget turns it on; the panel paints its own
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);
    new EscapeKeyModifier(this, [this] { requestClose(); });
}

void VCPURegistryView::requestClose()
{
    if (onClose) onClose();
}

QSize VCPURegistryView::sheetSize(const QSize& host)
{
    return {std::max(500, std::min(600, host.width() - 40)), std::max(550, std::min(650, host.height() - 40))};
}

void VCPURegistryView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), bg());
}

void VCPURegistryView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    setFocus(Qt::OtherFocusReason);
}

} // namespace zv
