// The settings window's MIDI tab: the DEVICES card (a switch per source), the OUTPUT card
// (connect or disconnect a destination, MIDI thru) and the ACTIVITY card (the monitor).
#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

#include "state/EngineState.h"
#include "views/controls/ToggleButton.h"
#include "views/settings/SettingsPanelView.h"
#include "views/settings/SettingsWidgets.h"
#include "views/theme/SymbolView.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

using namespace settingsui;

class Badge : public QWidget {
public:
    explicit Badge(const QString& s) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(5, 1, 5, 1);
        row->addWidget(text(s, 8, &ThemePalette::textDisabled, QFont::Medium));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::bgInset());
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }
};

class Bar : public QWidget {
public:
    explicit Bar(float level) : level_(level) { setFixedHeight(8); setMinimumWidth(40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::bgInset());
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        const QRectF fill(0, 0, width() * std::clamp(level_, 0.0f, 1.0f), height());
        QLinearGradient g(fill.topLeft(), fill.topRight());
        QColor a = ZelvarColors::accentPrimary();
        QColor faded = a;
        faded.setAlphaF(0.6f);
        g.setColorAt(0, faded);
        g.setColorAt(1, a);
        p.setBrush(g);
        p.drawRoundedRect(fill, 2, 2);
    }

private:
    float level_;
};

class Circle : public QWidget {
public:
    Circle(std::function<QColor()> color, int side) : color_(std::move(color)) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_());
        p.drawEllipse(QRectF(rect()));
    }

private:
    std::function<QColor()> color_;
};

QLayout* nameLine(const QString& name, const QString& label) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(text(name, 10, &ThemePalette::chrome));
    if (!label.isEmpty()) line->addWidget(new Badge(label));
    line->addStretch(1);
    return line;
}

RaisedButton* refreshButton(const QString& name) {
    auto* b = raisedTextButton(QStringLiteral("REFRESH"), 9, &ThemePalette::textSecondary, {10, 4, 10, 4}, 4);
    b->setObjectName(name);
    return b;
}

// A device's row: its symbol, then what the caller adds.
SettingsRowFrame* deviceRow(const QString& objectName, const QString& symbol) {
    auto* frame = new SettingsRowFrame;
    frame->setObjectName(objectName);
    auto* icon = new SymbolView(symbol, 11);
    icon->setColor(ColorRef(&ThemePalette::textDisabled));
    frame->row()->addWidget(icon);
    return frame;
}

QWidget* devicesCard(SettingsPanelView& panel) {
    auto* refresh = refreshButton(QStringLiteral("devicesRefresh"));
    QObject::connect(refresh, &QAbstractButton::clicked, &panel, [&panel] { panel.refreshMIDIDevices(); });
    auto* card = new SectionCard(QStringLiteral("DEVICES"), refresh);
    if (panel.midiDevices.empty()) {
        card->content()->addWidget(emptyMessage(QStringLiteral("No MIDI devices detected")));
        return card;
    }
    auto* list = new QVBoxLayout;
    list->setSpacing(3);
    for (std::size_t i = 0; i < panel.midiDevices.size(); ++i) {
        const MIDIDeviceEntry& d = panel.midiDevices[i];
        auto* frame = deviceRow(QStringLiteral("midiDeviceRow"), QStringLiteral("pianokeys"));
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        names->addLayout(nameLine(QString::fromStdString(d.displayName), QString::fromStdString(d.portLabel)));
        if (!d.manufacturer.empty())
            names->addWidget(text(QString::fromStdString(d.manufacturer), 9, &ThemePalette::textDisabled));
        frame->row()->addLayout(names, 1);
        auto* sw = new ToggleButton;
        sw->setObjectName(QStringLiteral("deviceSwitch"));
        sw->setOn(d.enabled);
        QObject::connect(sw, &QAbstractButton::clicked, &panel, [&panel, i, on = !d.enabled] {
            panel.setMidiDeviceEnabled(i, on);
        });
        frame->row()->addWidget(sw);
        list->addWidget(frame);
    }
    card->content()->addLayout(list);
    return card;
}

QWidget* outputCard(SettingsPanelView& panel) {
    EngineState& state = panel.engineState();
    auto* refresh = refreshButton(QStringLiteral("outputsRefresh"));
    QObject::connect(refresh, &QAbstractButton::clicked, &panel, [&panel] { panel.refreshMidiOutputs(); });
    auto* card = new SectionCard(QStringLiteral("OUTPUT"), refresh);
    if (panel.midiOutputDevices.empty()) {
        card->content()->addWidget(emptyMessage(QStringLiteral("No MIDI output ports — click REFRESH")));
        return card;
    }
    auto* list = new QVBoxLayout;
    list->setSpacing(6);
    const auto chosen = state.midiOutputDeviceName.get();
    for (const std::string& name : panel.midiOutputDevices) {
        const MIDIDeviceIdentity id = identifyMIDIDevice(name, "");
        auto* frame = deviceRow(QStringLiteral("midiOutputRow"), QStringLiteral("arrow.right.circle"));
        frame->row()->addLayout(nameLine(QString::fromStdString(id.displayName), QString::fromStdString(id.portLabel)), 1);
        const bool connected = chosen && *chosen == name;
        auto* b = raisedTextButton(connected ? QStringLiteral("DISCONNECT") : QStringLiteral("CONNECT"), 8,
                                   connected ? &ThemePalette::recordRed : &ThemePalette::playGreen, {6, 3, 6, 3}, 3);
        b->setObjectName(QStringLiteral("connect:") + QString::fromStdString(name));
        QObject::connect(b, &QAbstractButton::clicked, &panel, [&state, name, connected] {
            if (connected) (void)state.midiOutputDisconnect();
            else (void)state.midiOutputConnect(name);
        });
        frame->row()->addWidget(b);
        list->addWidget(frame);
    }
    auto* thru = new QHBoxLayout;
    thru->setContentsMargins(8, 4, 8, 4);
    thru->setSpacing(8);
    thru->addWidget(text(QStringLiteral("MIDI THRU"), 9, &ThemePalette::chrome, QFont::DemiBold, 0.5));
    thru->addStretch(1);
    auto* sw = new ToggleButton;
    sw->setObjectName(QStringLiteral("thruSwitch"));
    sw->setOn(state.midiThruEnabled.get());
    QObject::connect(sw, &QAbstractButton::clicked, &panel,
                     [&state] { state.midiThruToggle(!state.midiThruEnabled.get()); });
    thru->addWidget(sw);
    list->addLayout(thru);
    card->content()->addLayout(list);
    return card;
}

MidiInkLabel* sized(MidiInkLabel* l, int width, Qt::Alignment a) {
    l->setFixedWidth(width);
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
}

QWidget* activityCard(SettingsPanelView& panel) {
    MIDIMonitorState& monitor = panel.midiMonitor();
    const bool on = monitor.isMonitoring();
    auto* button = raisedTextButton(on ? QStringLiteral("STOP") : QStringLiteral("MONITOR"), 9,
                                    on ? &ThemePalette::recordRed : &ThemePalette::textSecondary, {10, 4, 10, 4}, 4);
    button->setObjectName(QStringLiteral("monitorButton"));
    button->setActive(on);
    button->setActiveColor(ColorRef(&ThemePalette::recordRed));
    QObject::connect(button, &QAbstractButton::clicked, &panel, [&monitor] {
        if (monitor.isMonitoring()) monitor.stopMonitoring();
        else monitor.startMonitoring();
    });
    auto* card = new SectionCard(QStringLiteral("ACTIVITY"), button);
    if (panel.midiDevices.empty() && !on) {
        card->content()->addWidget(emptyMessage(QStringLiteral("Connect a MIDI device to see activity")));
        return card;
    }
    auto* col = new QVBoxLayout;
    col->setSpacing(6);
    const auto& levels = monitor.ccActivityLevels();
    if (!levels.empty()) {
        auto* group = new QVBoxLayout;
        group->setSpacing(2);
        group->addWidget(text(QStringLiteral("CC LEVELS"), 7, &ThemePalette::textDisabled, QFont::Bold, 0.8));
        int shown = 0;
        for (const auto& [cc, level] : levels) {
            if (shown++ == 8) break;
            auto* bar = new QHBoxLayout;
            bar->setSpacing(6);
            bar->addWidget(sized(text(QStringLiteral("CC%1").arg(cc), 8, &ThemePalette::accentPrimary, QFont::DemiBold),
                                 30, Qt::AlignLeft));
            bar->addWidget(new Bar(level), 1);
            auto* value = sized(text(QString::number(int(level * 127.0f)), 7, &ThemePalette::textDisabled), 22,
                                Qt::AlignRight);
            value->setObjectName(QStringLiteral("ccValue"));
            bar->addWidget(value);
            group->addLayout(bar);
        }
        col->addLayout(group);
    }
    if (const auto& note = monitor.lastNoteOn()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new Circle([] { return ZelvarColors::playGreen(); }, 6));
        auto* last = text(QStringLiteral("Last Note: ") + MIDIActivityEntry::noteName(note->note), 9,
                          &ThemePalette::playGreen, QFont::DemiBold);
        last->setObjectName(QStringLiteral("lastNote"));
        row->addWidget(last);
        row->addStretch(1);
        row->addWidget(text(QStringLiteral("vel %1").arg(note->velocity), 8, &ThemePalette::textDisabled));
        row->addWidget(text(QStringLiteral("ch %1").arg(note->channel + 1), 8, &ThemePalette::textDisabled));
        col->addLayout(row);
    }
    const auto& log = monitor.activityLog();
    if (!log.empty()) {
        auto* group = new QVBoxLayout;
        group->setSpacing(1);
        group->addWidget(text(QStringLiteral("RECENT"), 7, &ThemePalette::textDisabled, QFont::Bold, 0.8));
        const std::size_t count = std::min<std::size_t>(6, log.size());
        for (std::size_t i = 0; i < count; ++i) {
            const MIDIActivityEntry& e = log[log.size() - 1 - i];
            auto* row = new QHBoxLayout;
            row->setContentsMargins(0, 1, 0, 1);
            row->setSpacing(4);
            row->addWidget(new Circle([e] { return e.color(); }, 4));
            auto* line = text(e.displayString(), 8, &ThemePalette::textSecondary);
            line->setObjectName(QStringLiteral("activityRow"));
            row->addWidget(line, 1);
            row->addWidget(text(QStringLiteral("ch%1").arg(e.channel + 1), 7, &ThemePalette::textDisabled));
            group->addLayout(row);
        }
        col->addLayout(group);
    }
    if (on && log.empty() && levels.empty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new Circle([] { return ZelvarColors::recordRed(); }, 6));
        auto* hint = text(QStringLiteral("Listening for MIDI input..."), 9, &ThemePalette::textDisabled);
        hint->setObjectName(QStringLiteral("listeningHint"));
        row->addWidget(hint);
        row->addStretch(1);
        col->addLayout(row);
    }
    card->content()->addLayout(col);
    return card;
}

} // namespace

void buildMidiTab(SettingsPanelView& panel, QVBoxLayout* page) {
    page->addWidget(devicesCard(panel));
    page->addWidget(outputCard(panel));
    page->addWidget(activityCard(panel));
}

} // namespace zv
