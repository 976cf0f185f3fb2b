// The routing inspector's header bar: title, load figures and the four status buttons.
#include <cstdio>

#include "state/EngineState.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

namespace {

QString format(const char* fmt, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return QString::fromUtf8(buf);
}

struct Chip {
    QString label, value;
    QColor color;
};

} // namespace

qreal headerBar(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    const QFont titleFont = ZelvarFonts::themed(13, QFont::Black, 2);
    const QFont chipLabel = ZelvarFonts::themed(7, QFont::ExtraBold);
    const QFont chipValue = ZelvarFonts::themed(10, QFont::Bold);
    const QFont escFont = ZelvarFonts::themed(9, QFont::ExtraBold);

    const float cpu = f.cpuUsagePercent, cb = f.callbackDurationMs;
    const Chip chips[3] = {
        {"CPU", format("%.1f%%", cpu), cpu > 50 ? red() : cpu > 20 ? orange() : green()},
        {"CB", format("%.1fms", cb), cb > 5 ? red() : cyan()},
        {"XRUN", QString::number(f.xrunCount), f.xrunCount != 0 ? red() : green()},
    };
    struct Status {
        QString text;
        bool on;
        QColor color;
        bool opens;
    };
    const Status status[4] = {
        {"MONO ENGINE", f.forthEngineRunning, orange(), false},
        {"STEREO DAW", f.audioEngineActive, cyan(), false},
        {"DSP", f.callbackState && f.dspHost, purple(), true},
        {"MIDI", !f.midiDeviceNames.empty(), green(), false},
    };

    const qreal h = 10 + std::max<qreal>(RoutingDraw::lineHeight(titleFont), 18) + 10;
    d.fillRect(QRectF(0, y, w, h), QColor::fromRgbF(0.025f, 0.025f, 0.04f));
    d.hline(0, y + h - 1, w, alpha(accent(), 0.25));

    const QString title = QStringLiteral("AUDIO ROUTING");
    const qreal titleW = 15 + 8 + RoutingDraw::textWidth(title, titleFont);
    qreal chipsW = 0;
    for (const Chip& ch : chips)
        chipsW += RoutingDraw::textWidth(ch.label, chipLabel) + 4 + RoutingDraw::textWidth(ch.value, chipValue) + 2;
    chipsW += 12 * 2;
    qreal statusW = 0;
    for (const Status& s : status) statusW += d.statusButtonSize(s.text).width();
    statusW += 4 * 3;
    const qreal escW = RoutingDraw::textWidth("ESC", escFont) + 12;
    const qreal flex = std::max<qreal>(0, (w - 40 - titleW - chipsW - statusW - escW) / 3);
    const qreal mid = y + h / 2;

    qreal x = 20;
    d.symbol(QRectF(x, mid - 7.5, 15, 15), "waveform.path", accent(), QFont::Bold);
    d.text(QRectF(x + 23, y, titleW - 23, h), title, titleFont, Qt::white);
    x += titleW + flex;
    for (const Chip& ch : chips) {
        const qreal lw = RoutingDraw::textWidth(ch.label, chipLabel), vw = RoutingDraw::textWidth(ch.value, chipValue) + 2;
        d.text(QRectF(x, y, lw, h), ch.label, chipLabel, dim());
        d.text(QRectF(x + lw + 4, y, vw, h), ch.value, chipValue, ch.color);
        x += lw + 4 + vw + 12;
    }
    x += flex - 12;
    for (const Status& s : status) {
        const QSizeF sz = d.statusButtonSize(s.text);
        std::function<void()> action;
        if (s.opens) action = [vs = &c.vs] { vs->showVCPURegistry = true; };
        d.statusButton(x, mid - sz.height() / 2, s.text, s.on, s.color, "status:" + s.text, std::move(action));
        x += sz.width() + 4;
    }
    x += flex - 4;
    const QRectF esc(x, mid - (RoutingDraw::lineHeight(escFont) + 6) / 2, escW, RoutingDraw::lineHeight(escFont) + 6);
    d.roundRect(esc, 3, Qt::transparent, dim());
    d.text(esc, "ESC", escFont, dim(), Qt::AlignCenter);
    return y + h;
}

} // namespace zv::routingsections
