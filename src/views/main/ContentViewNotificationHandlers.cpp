#include "views/main/ContentViewNotificationHandlers.h"

#include <QGuiApplication>

#include <map>

#include "platform/Log.h"
#include "platform/Notifications.h"
#include "state/EngineState.h"
#include "views/main/ContentViewState.h"

namespace zv {

ContentViewNotificationHandlers::ContentViewNotificationHandlers(EngineState& engine, ContentViewState& view,
                                                                 WindowActions actions, QObject* parent)
    : QObject(parent), engine_(engine), view_(view), actions_(std::move(actions)) {
    Notifications& hub = Notifications::shared();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) applicationBecameActive();
        else if (actions_.releaseHeldNotes) actions_.releaseHeldNotes();
    });
    connect(&hub, &Notifications::zelvarSwitchTab, this, &ContentViewNotificationHandlers::switchTab);
    connect(&hub, &Notifications::switchConsciousnessTab, this, &ContentViewNotificationHandlers::switchConsciousnessTab);
    connect(&hub, &Notifications::zelvarSelectInstrumentTrack, this,
            &ContentViewNotificationHandlers::selectInstrumentTrack);
    connect(&hub, &Notifications::zelvarSetupTemplate, this, &ContentViewNotificationHandlers::setupTemplate);
    const auto run = [](const std::function<void()>& action) {
        return [&action](const QVariant&) {
            if (action) action();
        };
    };
    connect(&hub, &Notifications::zelvarOpenFile, this, run(actions_.openAudioFile));
    connect(&hub, &Notifications::zelvarSaveProject, this, run(actions_.saveProject));
    connect(&hub, &Notifications::zelvarSaveProjectAs, this, run(actions_.saveProject));
    // The open dialog takes projects as well as audio files.
    connect(&hub, &Notifications::zelvarLoadProject, this, run(actions_.openAudioFile));
    connect(&hub, &Notifications::zelvarBounce, this, [this](const QVariant&) { view_.showBounceSheet.set(true); });
    connect(&hub, &Notifications::zelvarShowSettings, this, [this](const QVariant&) { view_.showSettings.set(true); });
    connect(&hub, &Notifications::zelvarCaptureGallery, this, run(actions_.captureGallery));
}

void ContentViewNotificationHandlers::applicationBecameActive() {
    view_.heldMidiNotes.set({});
    engine_.allNotesOff();
}

void ContentViewNotificationHandlers::switchTab(const QVariant& object) {
    // The live-coding panel keeps the window while it is shown.
    if (view_.rightTab.get() == "forth-ui") return;
    if (object.typeId() != QMetaType::QString) return;
    const std::string next = object.toString().toStdString();
    const std::string old = view_.rightTab.get();
    if (next == old) return;
    log::errorLine("[TAB-SWITCH] " + old + " → " + next);
    view_.rightTab.set(next);
}

void ContentViewNotificationHandlers::switchConsciousnessTab(const QVariant& object) {
    if (object.typeId() == QMetaType::QString) view_.rightTab.set(object.toString().toStdString());
}

std::string ContentViewNotificationHandlers::tabForInstrumentType(const std::string& type) {
    static const std::map<std::string, std::string> tabs{
        {"drums", "drums"},      {"synth", "rirodurev"},      {"arp", "master-arp"},   {"metronome", "metronome"},
        {"arcade", "arcade"},    {"fm", "mono-synth"},        {"string", "partials-synth"}, {"pluck", "chain-synth"},
        {"chorus", "chorus"},    {"choir", "choir"},          {"voice", "voice"},      {"wavetable", "fiber"},
        {"universal", "universal-synth"}};
    const auto it = tabs.find(type);
    return it == tabs.end() ? std::string() : it->second;
}

void ContentViewNotificationHandlers::selectInstrumentTrack(const QVariant& object) {
    const QVariantMap map = object.toMap();
    const QVariant index = map.value(QStringLiteral("trackIndex"));
    const QVariant type = map.value(QStringLiteral("instrumentType"));
    const bool integer = index.typeId() == QMetaType::Int || index.typeId() == QMetaType::LongLong ||
                         index.typeId() == QMetaType::UInt || index.typeId() == QMetaType::ULongLong;
    if (!integer || type.typeId() != QMetaType::QString) return;
    engine_.selectedInstrumentTrack = int64_t(index.toLongLong());
    const std::string tab = tabForInstrumentType(type.toString().toStdString());
    if (!tab.empty()) view_.rightTab.set(tab);
}

void ContentViewNotificationHandlers::setupTemplate(const QVariant& object) {
    const QVariant value = object.toMap().value(QStringLiteral("template"));
    std::optional<ProjectTemplate> chosen;
    if (value.metaType() == QMetaType::fromType<ProjectTemplate>()) chosen = value.value<ProjectTemplate>();
    else if (value.typeId() == QMetaType::QString) chosen = projecttemplate::fromRaw(value.toString().toStdString());
    if (!chosen) return;
    const std::vector<ForthInstrument> instruments = projecttemplate::instruments(*chosen);
    if (instruments.empty()) return;
    static const std::map<ForthInstrument, const char*> tabs{
        {ForthInstrument::drums, "drums"},         {ForthInstrument::synth, "rirodurev"},
        {ForthInstrument::arp, "master-arp"},      {ForthInstrument::metronome, "metronome"},
        {ForthInstrument::fm, "mono-synth"},       {ForthInstrument::string, "partials-synth"},
        {ForthInstrument::pluck, "chain-synth"}};
    if (const auto it = tabs.find(instruments.front()); it != tabs.end()) view_.rightTab.set(it->second);
}

} // namespace zv
