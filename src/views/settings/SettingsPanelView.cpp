#include "views/settings/SettingsPanelView.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QScrollBar>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "bridge/audio/AudioDeviceMonitor.h"
#include "platform/Notifications.h"
#include "state/AudioSettingsApply.h"
#include "views/main/WindowFont.h"
#include "views/settings/SettingsWidgets.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarFonts.h"
#include "platform/Settings.h"

namespace zv {

namespace settingstab {
const char* rawValue(SettingsTab t) {
    switch (t) {
    case SettingsTab::audio: return "Audio I/O";
    case SettingsTab::midi: return "MIDI";
    case SettingsTab::mappings: return "Mappings";
    case SettingsTab::appearance: return "Appearance";
    }
    return "Audio I/O";
}
std::optional<SettingsTab> fromRaw(const QString& raw) {
    for (SettingsTab t : all)
        if (raw == QLatin1String(rawValue(t))) return t;
    return std::nullopt;
}
QString iconId(SettingsTab t) {
    static const char* ids[] = {"audio", "midi", "mappings", "appearance"};
    return QString::fromLatin1(ids[int(t)]);
}
} // namespace settingstab

namespace {

// Fixed greys of the window's own chrome: the same under both themes.
const QColor kBarFill = QColor::fromRgbF(0.102f, 0.102f, 0.110f);
const QColor kBarRule = QColor::fromRgbF(0.145f, 0.145f, 0.153f);
const QColor kContentFill = QColor::fromRgbF(0.110f, 0.110f, 0.118f);
const QColor kActiveGrey = QColor::fromRgbF(0.867f, 0.867f, 0.867f);
const QColor kIdleGrey = QColor::fromRgbF(0.333f, 0.333f, 0.333f);

class TabButton : public QAbstractButton {
public:
    TabButton(SettingsTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
        setObjectName(QStringLiteral("tab:") + settingstab::iconId(tab));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setText(QString::fromLatin1(settingstab::rawValue(tab)).toUpper());
    }
    void setActive(bool on) { active_ = on; update(); }
    QSize sizeHint() const override {
        const QFontMetrics fm(font_());
        return {12 + 6 + fm.horizontalAdvance(text()) + 16, fm.height() + 18};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor grey = active_ ? kActiveGrey : kIdleGrey;
        const QFont f = font_();
        const QFontMetricsF fm(f);
        const qreal w = 12 + 6 + fm.horizontalAdvance(text());
        const qreal x = (width() - w) / 2;
        QColor icon = grey;
        icon.setAlphaF(active_ ? 1.0f : 0.5f);
        p.translate(x, (height() - 12) / 2.0);
        SettingsTabIcon::draw(p, settingstab::iconId(tab_), QSizeF(12, 12), icon);
        p.resetTransform();
        p.setFont(f);
        p.setPen(grey);
        p.drawText(QRectF(x + 18, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (active_) p.fillRect(QRectF(0, height() - 2, width(), 2), kActiveGrey);
    }

private:
    static QFont font_() { return ZelvarFonts::themed(10, QFont::DemiBold, 0.8); }
    SettingsTab tab_;
    bool active_ = false;
};

class TabBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kBarFill);
        p.fillRect(QRectF(0, height() - 1, width(), 1), kBarRule);
    }
};

} // namespace

SettingsPanelView::SettingsPanelView(EngineState& state, Binding<bool> isPresented, QWidget* parent)
    : StateView(state, parent), isPresented_(std::move(isPresented)), catalog_(state) {
    setObjectName(QStringLiteral("SettingsPanelView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabBar_ = new TabBar(this);
    auto* bar = new QHBoxLayout(tabBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    buildTabBar(bar);
    column->addWidget(tabBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = scroll_->palette();
    pal.setColor(QPalette::Window, kContentFill);
    scroll_->setPalette(pal);
    scroll_->setAutoFillBackground(true);
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("settingsPage"));
    page_->setAutoFillBackground(true);
    page_->setPalette(pal);
    pageLayout_ = new QVBoxLayout(page_);
    pageLayout_->setContentsMargins(16, 16, 16, 16);
    pageLayout_->setSpacing(12);
    scroll_->setWidget(page_);
    column->addWidget(scroll_, 1);

    monitorRedraw_.setSingleShot(true);
    monitorRedraw_.setInterval(MIDIMonitorState::kDecayMs);
    connect(&monitorRedraw_, &QTimer::timeout, this, [this] {
        if (activeTab_ == SettingsTab::midi) scheduleRebuild();
    });
    connect(&midiMonitor_, &MIDIMonitorState::changed, this, [this] {
        if (activeTab_ == SettingsTab::midi && !monitorRedraw_.isActive()) monitorRedraw_.start();
    });
    connect(&Notifications::shared(), &Notifications::zvAudioDeviceListChanged, this, [this](const QVariant&) {
        refreshAudioDevices();
        scheduleRebuild();
    });
    // A theme switch changes the design of every text: the page is built again.
    connect(&ThemeManager::shared(), &ThemeManager::activePaletteChanged, this, [this] {
        scheduleRebuild();
        tabBar_->update();
    });
    connect(&WindowFont::shared(), &WindowFont::changed, this, [this] { scheduleRebuild(); });
}

SettingsPanelView::~SettingsPanelView() { midiMonitor_.stopMonitoring(); }

void SettingsPanelView::buildTabBar(QHBoxLayout* bar) {
    for (SettingsTab t : settingstab::all) {
        auto* b = new TabButton(t, tabBar_);
        b->setActive(t == activeTab_);
        tabButtons_[std::size_t(t)] = b;
        connect(b, &QAbstractButton::clicked, this, [this, t] { setActiveTab(t); });
        bar->addWidget(b, 1);
    }
}

void SettingsPanelView::setActiveTab(SettingsTab t) {
    if (t == activeTab_) return;
    activeTab_ = t;
    for (SettingsTab tab : settingstab::all)
        static_cast<TabButton*>(tabButtons_[std::size_t(tab)])->setActive(tab == t);
    // The mapping list is read again whenever its tab is shown: learned mappings appear.
    if (t == SettingsTab::mappings) loadMidiMappings();
    rebuildNow();
    scroll_->verticalScrollBar()->setValue(0);
}

void SettingsPanelView::showEvent(QShowEvent* e) {
    if (!appeared_) {
        appeared_ = true;
        appear();
    }
    StateView::showEvent(e);
}

void SettingsPanelView::appear() {
    refreshAudioDevices();
    refreshMIDIDevices();
    refreshMidiOutputs();
    loadMidiMappings();
    rebuildNow();
}

SettingsSnapshot SettingsPanelView::read(const EngineState& s) const {
    SettingsSnapshot snap;
    snap.audioWarnings = s.audioWarnings.get();
    snap.midiOutputDeviceName = s.midiOutputDeviceName.get();
    snap.midiThruEnabled = s.midiThruEnabled.get();
    snap.learnArmed = s.midiLearnArmedParamId.get();
    // MIDI traffic matters only to the mapping list (a learn completes with a controller move).
    if (activeTab_ == SettingsTab::mappings) snap.midiEventEpoch = s.midiEventEpoch.get();
    return snap;
}

void SettingsPanelView::apply(const SettingsSnapshot& now, const SettingsSnapshot& was) {
    if (activeTab_ == SettingsTab::mappings &&
        (now.midiEventEpoch != was.midiEventEpoch || now.learnArmed != was.learnArmed)) {
        const auto before = mappings_;
        loadMidiMappings();
        if (mappings_ != before) scheduleRebuild();
        return;
    }
    scheduleRebuild();
}

void SettingsPanelView::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rebuildPending_) rebuildNow();
    });
}

void SettingsPanelView::rebuildNow() {
    rebuildPending_ = false;
    settingsui::clear(pageLayout_);
    switch (activeTab_) {
    case SettingsTab::audio: buildAudioTab(*this, pageLayout_); break;
    case SettingsTab::midi: buildMidiTab(*this, pageLayout_); break;
    case SettingsTab::mappings: buildMappingsTab(*this, pageLayout_); break;
    case SettingsTab::appearance: buildAppearanceTab(*this, pageLayout_); break;
    }
    pageLayout_->addStretch(1);
}

// ---- audio --------------------------------------------------------------------------------

void SettingsPanelView::refreshAudioDevices() {
    catalog_.refresh();
    if (selectedOutputID == 0) selectedOutputID = catalog_.defaultDevice(false);
    if (selectedInputID == 0) selectedInputID = catalog_.defaultDevice(true);
    if (const auto& monitor = state_.audioDeviceMonitor) {
        monitor->watch(selectedOutputID);
        monitor->watch(selectedInputID);
    }
}

void SettingsPanelView::choose(uint32_t& field, uint32_t value) {
    field = value;
    scheduleRebuild();
}

void SettingsPanelView::applyAudioSettings() {
    applyStatus_ = {ApplyStatus::Kind::applying, {}};
    rebuildNow();
    auto nameOf = [](const std::vector<AudioDeviceEntry>& list, uint32_t id) -> std::optional<std::string> {
        for (const auto& e : list)
            if (e.id == id) return e.name;
        return std::nullopt;
    };
    AudioSettingsRequest request;
    request.sampleRate = selectedSampleRate;
    request.bufferSize = selectedBufferSize;
    request.outputID = selectedOutputID;
    request.inputID = selectedInputID;
    request.outputName = nameOf(outputDevices(), selectedOutputID);
    request.inputName = nameOf(inputDevices(), selectedInputID);
    // The host mode waits for Apply like the rate and the buffer.
    state_.audioMode = selectedAudioMode;
    const AudioSettingsOutcome out = zv::applyAudioSettings(state_, request);

    auto khz = [](uint32_t hz) { return QString::asprintf("%.0fkHz", double(hz) / 1000.0); };
    const QString device = QString::fromStdString(out.device);
    using K = AudioSettingsOutcome::Kind;
    switch (out.kind) {
    case K::applied:
        applyStatus_ = {ApplyStatus::Kind::success,
                        khz(out.sampleRate) + QStringLiteral(" / %1 samples on ").arg(out.bufferFrames) + device};
        settleApplyStatus(ApplyStatus::Kind::success, kSuccessMs);
        break;
    case K::adjusted: {
        QString text = QStringLiteral("Running on %1").arg(device);
        if (out.sampleRate && out.bufferFrames)
            text += QStringLiteral(" at ") + khz(out.sampleRate) + QStringLiteral(" / %1 samples").arg(out.bufferFrames);
        text += QStringLiteral(" (asked ") + khz(selectedSampleRate) +
                QStringLiteral(" / %1: the device decides)").arg(selectedBufferSize);
        applyStatus_ = {ApplyStatus::Kind::adjusted, text};
        settleApplyStatus(ApplyStatus::Kind::adjusted, kErrorMs);
        break;
    }
    case K::noOutput: {
        const QString what = request.outputName && selectedOutputID
                                 ? QStringLiteral("\"%1\"").arg(QString::fromStdString(*request.outputName))
                                 : QStringLiteral("No output");
        applyStatus_ = {ApplyStatus::Kind::error, what + QStringLiteral(" could not be opened: running without sound")};
        settleApplyStatus(ApplyStatus::Kind::error, kErrorMs);
        break;
    }
    case K::failed:
        applyStatus_ = {ApplyStatus::Kind::error, QStringLiteral("Engine failed to start with %1Hz / %2smp")
                                                      .arg(selectedSampleRate)
                                                      .arg(selectedBufferSize)};
        settleApplyStatus(ApplyStatus::Kind::error, kErrorMs);
        break;
    }
    rebuildNow();
}

void SettingsPanelView::settleApplyStatus(ApplyStatus::Kind kind, int ms) {
    QTimer::singleShot(ms, this, [this, kind] {
        if (applyStatus_.kind != kind) return;
        applyStatus_ = {};
        scheduleRebuild();
    });
}

// ---- MIDI ---------------------------------------------------------------------------------

void SettingsPanelView::refreshMIDIDevices() {
    const auto before = midiDevices;
    midiDevices = listMidiSources();
    // A refresh turns every switch on again; a source that was off and keeps its id connects.
    for (const auto& was : before)
        if (!was.enabled)
            for (const auto& now : midiDevices)
                if (now.id == was.id) {
                    (void)state_.midiConnect();
                    break;
                }
    scheduleRebuild();
}

void SettingsPanelView::refreshMidiOutputs() {
    midiOutputDevices = state_.listMidiOutputDevices();
    scheduleRebuild();
}

void SettingsPanelView::setMidiDeviceEnabled(std::size_t index, bool on) {
    if (index >= midiDevices.size() || midiDevices[index].enabled == on) return;
    midiDevices[index].enabled = on;
    if (on) {
        (void)state_.midiConnect();
    } else if (std::none_of(midiDevices.begin(), midiDevices.end(), [](const auto& d) { return d.enabled; })) {
        (void)state_.midiDisconnectAll();
    }
    scheduleRebuild();
}

// ---- mappings -----------------------------------------------------------------------------

std::optional<std::vector<SettingsPanelView::MappingRow>> SettingsPanelView::parseMappings(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) return std::nullopt;
    std::vector<MappingRow> rows;
    for (const auto& item : doc) {
        if (!item.is_object()) return std::nullopt;
        const auto cc = item.find("cc"), channel = item.find("channel"), param = item.find("param_id");
        if (cc == item.end() || channel == item.end() || param == item.end()) continue;
        if (!cc->is_number_integer() || !channel->is_number_integer() || !param->is_number_integer()) continue;
        rows.push_back({cc->get<int64_t>(), channel->get<int64_t>(),
                        QString::number(param->is_number_unsigned() ? qint64(param->get<uint64_t>())
                                                                    : qint64(param->get<int64_t>()))});
    }
    return rows;
}

void SettingsPanelView::loadMidiMappings() {
    const auto text = state_.midiGetMappings();
    if (!text) return;
    if (auto rows = parseMappings(*text)) mappings_ = std::move(*rows);
}

bool SettingsPanelView::deleteMapping(std::size_t index) {
    if (index >= mappings_.size()) return false;
    bool ok = false;
    const qulonglong id = mappings_[index].paramId.toULongLong(&ok);
    const bool removed = ok && id <= UINT32_MAX && state_.midiRemoveMapping(uint32_t(id));
    // The list shows what the engine holds afterwards: a refused delete leaves its row.
    loadMidiMappings();
    scheduleRebuild();
    return removed;
}

// ---- appearance ---------------------------------------------------------------------------

QString SettingsPanelView::fontDesign() { return Settings().fontDesign(); }

qint64 SettingsPanelView::fontSize() { return Settings().value(keys::appFontSize).toLongLong(); }

void SettingsPanelView::setFont(const QString& design, qint64 size) { WindowFont::shared().store(design, size); }

} // namespace zv
