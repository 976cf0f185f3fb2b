// The settings window's Audio I/O tab: the warning banner, the output and input device cards,
// the engine section (rate, buffer, host mode, latency readouts) and the apply row.
#include <QBoxLayout>
#include <QPainter>

#include "state/EngineState.h"
#include "views/controls/MenuPicker.h"
#include "views/settings/SettingsPanelView.h"
#include "views/settings/SettingsWidgets.h"
#include "views/theme/SymbolView.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

using namespace settingsui;
const QColor kYellow(255, 204, 0);

QColor yellow(qreal opacity) {
    QColor c = kYellow;
    c.setAlphaF(float(opacity));
    return c;
}

class Banner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(yellow(0.08));
        p.setPen(QPen(yellow(0.4), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// A status dot: filled, with an optional glow.
class Dot : public QWidget {
public:
    Dot(ThemeColor fill, bool glow, int side = 6) : fill_(fill), glow_(glow) { setFixedSize(side + 6, side + 6); side_ = side; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r((width() - side_) / 2.0, (height() - side_) / 2.0, side_, side_);
        if (glow_) {
            QColor g = ZelvarColors::playGreen();
            g.setAlphaF(0.25f);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(r.adjusted(-2, -2, 2, 2));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::of(fill_));
        p.drawEllipse(r);
    }

private:
    ThemeColor fill_;
    bool glow_;
    int side_;
};

QWidget* warningBanner(SettingsPanelView& panel) {
    EngineState& state = panel.engineState();
    auto* banner = new Banner;
    banner->setObjectName(QStringLiteral("audioWarningBanner"));
    auto* col = new QVBoxLayout(banner);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* icon = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 11);
    icon->setColor(ColorRef(kYellow));
    head->addWidget(icon);
    head->addWidget(textIn(QStringLiteral("Audio subsystem warnings"), ZelvarFonts::system(11, QFont::DemiBold),
                           [] { return kYellow; }));
    head->addStretch(1);
    auto* clearButton = raisedTextButton(QStringLiteral("Clear"), 10, &ThemePalette::textPrimary, {8, 2, 8, 2}, 4);
    clearButton->setForeground(ColorRef(kYellow, 0.8));
    clearButton->setObjectName(QStringLiteral("clearWarnings"));
    QObject::connect(clearButton, &QAbstractButton::clicked, &panel, [&state] { state.audioWarnings = std::vector<std::string>{}; });
    head->addWidget(clearButton);
    col->addLayout(head);
    for (const std::string& w : state.audioWarnings.get()) {
        auto* row = textIn(QString::fromStdString(w), ZelvarFonts::system(10, QFont::Normal, FontDesign::monospaced),
                           [] { return yellow(0.85); });
        row->setObjectName(QStringLiteral("warningRow"));
        col->addWidget(row);
    }
    return banner;
}

QWidget* deviceCard(SettingsPanelView& panel, const QString& title, const QString& symbol,
                    const std::vector<AudioDeviceEntry>& devices, uint32_t& selected, bool isInput) {
    auto* card = SectionCard::bare();
    card->setObjectName(isInput ? QStringLiteral("inputCard") : QStringLiteral("outputCard"));
    QVBoxLayout* col = card->content();
    auto* head = new QHBoxLayout;
    head->setSpacing(7);
    auto* icon = new SymbolView(symbol, 12);
    icon->setColor(ColorRef(&ThemePalette::textSecondary));
    head->addWidget(icon);
    head->addWidget(text(title, 11, &ThemePalette::chrome, QFont::Bold, 1.2));
    head->addStretch(1);
    const bool live = isInput ? selected != 0 : !devices.empty();
    head->addWidget(new Dot(live ? &ThemePalette::playGreen : &ThemePalette::metalDark, !devices.empty()));
    col->addLayout(head);
    if (devices.empty()) {
        col->addWidget(text(QStringLiteral("No devices found"), 10, &ThemePalette::textDisabled));
        col->addStretch(1);
        return card;
    }
    QStringList items;
    std::vector<uint32_t> ids;
    if (isInput) {
        items << QStringLiteral("None");
        ids.push_back(0);
    }
    QString current;
    for (const auto& e : devices) {
        items << QString::fromStdString(e.name) + (e.isDefault ? QStringLiteral(" *") : QString());
        ids.push_back(e.id);
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == selected) current = items[int(i)];
    auto* menu = new MenuPicker(items);
    menu->setObjectName(isInput ? QStringLiteral("inputMenu") : QStringLiteral("outputMenu"));
    menu->setSelection(current);
    uint32_t* field = &selected;
    QObject::connect(menu, &MenuPicker::chosen, &panel, [&panel, items, ids, field](const QString& item) {
        const int at = items.indexOf(item);
        if (at >= 0) panel.choose(*field, ids[std::size_t(at)]);
    });
    col->addWidget(menu);
    for (const auto& e : devices) {
        if (e.id != selected) continue;
        auto* detail = new QHBoxLayout;
        detail->setSpacing(8);
        detail->addWidget(metaLabel(QString::number(e.channelCount) + QStringLiteral("ch")));
        const double rate = panel.catalog().sampleRate(e.id, isInput);
        if (rate > 0) detail->addWidget(metaLabel(QString::asprintf("%.1fkHz", rate / 1000.0)));
        detail->addStretch(1);
        col->addLayout(detail);
        break;
    }
    if (isInput) {
        if (selected != 0) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            auto* mon = raisedTextButton(panel.isMonitoring ? QStringLiteral("MON ON") : QStringLiteral("MON OFF"), 8,
                                         panel.isMonitoring ? &ThemePalette::playGreen : &ThemePalette::textDisabled,
                                         {8, 3, 8, 3}, 4);
            mon->setActive(panel.isMonitoring);
            mon->setActiveColor(ColorRef(&ThemePalette::playGreen));
            mon->setObjectName(QStringLiteral("monitorToggle"));
            QObject::connect(mon, &QAbstractButton::clicked, &panel, [&panel] {
                panel.isMonitoring = !panel.isMonitoring;
                panel.scheduleRebuild();
            });
            row->addWidget(mon);
            const QStringList channels{QStringLiteral("Mono (1ch)"), QStringLiteral("Stereo (2ch)")};
            auto* ch = new MenuPicker(channels);
            ch->setObjectName(QStringLiteral("channelMenu"));
            ch->setSelection(channels[panel.recordingChannels == 1 ? 0 : 1]);
            QObject::connect(ch, &MenuPicker::chosen, &panel, [&panel, channels](const QString& item) {
                panel.recordingChannels = item == channels[0] ? 1 : 2;
                panel.scheduleRebuild();
            });
            row->addWidget(ch);
            row->addStretch(1);
            col->addLayout(row);
        } else {
            col->addWidget(text(QStringLiteral("Connect an audio interface for mic/instrument input"), 10,
                                &ThemePalette::textDisabled));
        }
    }
    col->addStretch(1);
    return card;
}

template <std::size_t N>
MenuPicker* valueMenu(SettingsPanelView& panel, const std::array<uint32_t, N>& values, uint32_t& field,
                      QString (*label)(uint32_t), const QString& name) {
    QStringList items;
    for (uint32_t v : values) items << label(v);
    auto* menu = new MenuPicker(items);
    menu->setObjectName(name);
    menu->setSelection(label(field));
    uint32_t* target = &field;
    QObject::connect(menu, &MenuPicker::chosen, &panel, [&panel, items, values, target](const QString& item) {
        const int at = items.indexOf(item);
        if (at >= 0) panel.choose(*target, values[std::size_t(at)]);
    });
    return menu;
}

QString rateLabel(uint32_t hz) { return QString::asprintf("%.1f kHz", double(hz) / 1000.0); }
QString bufferLabel(uint32_t frames) { return QString::number(frames) + QStringLiteral(" smp"); }

QWidget* engineSection(SettingsPanelView& panel) {
    auto* card = SectionCard::bare(nullptr, SectionCard::Inset::control);
    card->setObjectName(QStringLiteral("engineSection"));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(engineCell(QStringLiteral("SAMPLE RATE"),
                              valueMenu(panel, SettingsPanelView::sampleRates, panel.selectedSampleRate, rateLabel,
                                        QStringLiteral("sampleRateMenu"))));
    row->addWidget(engineCell(QStringLiteral("BUFFER"),
                              valueMenu(panel, SettingsPanelView::bufferSizes, panel.selectedBufferSize, bufferLabel,
                                        QStringLiteral("bufferMenu"))));
    QStringList modes;
    modes << QString::fromLatin1(audiomode::rawValue(AudioMode::dylib)).toUpper();
    auto* mode = new MenuPicker(modes);
    mode->setObjectName(QStringLiteral("engineMenu"));
    mode->setSelection(QString::fromLatin1(audiomode::rawValue(panel.selectedAudioMode)).toUpper());
    QObject::connect(mode, &MenuPicker::chosen, &panel, [&panel](const QString& item) {
        if (auto m = audiomode::fromRaw(item.toLower().toStdString())) panel.selectedAudioMode = *m;
        panel.scheduleRebuild();
    });
    row->addWidget(engineCell(QStringLiteral("ENGINE"), mode));
    auto* latency = lcdDisplay(SettingsPanelView::latencyText(panel.latencyMs()));
    latency->setObjectName(QStringLiteral("latency"));
    row->addWidget(engineCell(QStringLiteral("LATENCY"), latency));
    if (panel.selectedInputID != 0) {
        auto* rt = lcdDisplay(SettingsPanelView::latencyText(panel.latencyMs() + panel.latencyMs()));
        rt->setObjectName(QStringLiteral("roundTrip"));
        row->addWidget(engineCell(QStringLiteral("ROUND-TRIP"), rt));
    }
    card->content()->addLayout(row);
    return card;
}

QLayout* applyRow(SettingsPanelView& panel) {
    using K = SettingsPanelView::ApplyStatus::Kind;
    const auto& status = panel.applyStatus();
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (!status.message.isEmpty()) {
        const ThemeColor color = status.kind == K::success    ? &ThemePalette::playGreen
                                 : status.kind == K::adjusted ? &ThemePalette::accentWarm
                                                              : &ThemePalette::recordRed;
        auto* msg = text(status.message, 10, color);
        msg->setObjectName(QStringLiteral("applyStatus"));
        msg->setToolTip(status.message);
        row->addWidget(msg, 1);
    }
    const QString label = status.kind == K::applying ? QStringLiteral("APPLYING...")
                          : status.kind == K::success ? QStringLiteral("APPLIED")
                                                      : QStringLiteral("APPLY");
    const ThemeColor fg = status.kind == K::success    ? &ThemePalette::playGreen
                          : status.kind == K::applying ? &ThemePalette::textDisabled
                                                       : &ThemePalette::textPrimary;
    auto* button = raisedTextButton(label, 11, fg, {24, 8, 24, 8}, 6);
    button->setObjectName(QStringLiteral("applyButton"));
    button->setActive(status.kind == K::success);
    button->setActiveColor(ColorRef(&ThemePalette::playGreen));
    button->setEnabled(status.kind != K::applying);
    QObject::connect(button, &QAbstractButton::clicked, &panel, [&panel] { panel.applyAudioSettings(); });
    row->addWidget(button);
    return row;
}

} // namespace

void buildAudioTab(SettingsPanelView& panel, QVBoxLayout* page) {
    if (!panel.engineState().audioWarnings.get().empty()) page->addWidget(warningBanner(panel));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(10);
    cards->addWidget(deviceCard(panel, QStringLiteral("OUTPUT"), QStringLiteral("speaker.wave.2.fill"),
                                panel.outputDevices(), panel.selectedOutputID, false), 1);
    cards->addWidget(deviceCard(panel, QStringLiteral("INPUT"), QStringLiteral("mic.fill"), panel.inputDevices(),
                                panel.selectedInputID, true), 1);
    page->addLayout(cards);
    page->addWidget(engineSection(panel));
    page->addLayout(applyRow(panel));
}

} // namespace zv
