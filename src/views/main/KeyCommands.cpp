#include "views/main/KeyCommands.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/Log.h"
#include "platform/Notifications.h"
#include "state/EngineState.h"
#include "state/KeyboardDeviceRouter.h"
#include "views/main/ContentViewState.h"
#include "views/main/PanelTabs.h"

namespace zv {

namespace {

using S = ContentViewState;
constexpr int yes = 1, no = 0, any = -1;

std::string onOff(bool on) { return on ? "enabled" : "disabled"; }

bool holds(int condition, bool held) { return condition == any || (condition == yes) == held; }

} // namespace

KeyCommands::KeyCommands(EngineState& engine, ContentViewState& view, WindowActions actions, QObject* parent)
    : QObject(parent), engine_(engine), view_(view), actions_(std::move(actions)) {}

// The table's actions reach the private members through these.
struct KeyCommandsAccess {
    static EngineState& engine(KeyCommands& k) { return k.engine_; }
    static ContentViewState& view(KeyCommands& k) { return k.view_; }
    static const ContentViewState& view(const KeyCommands& k) { return k.view_; }
    static KeyCommands::WindowActions& actions(KeyCommands& k) { return k.actions_; }
};

namespace {

using A = KeyCommandsAccess;

std::function<void(KeyCommands&)> toggleFlag(ViewField<bool> S::*flag) {
    return [flag](KeyCommands& k) {
        ViewField<bool>& f = A::view(k).*flag;
        f.set(!f.get());
    };
}

std::function<void(KeyCommands&)> tab(std::string id) {
    return [id = std::move(id)](KeyCommands& k) { A::view(k).rightTab.set(id); };
}

std::function<void(KeyCommands&)> engineDo(std::function<void(EngineState&)> op) {
    return [op = std::move(op)](KeyCommands& k) { op(A::engine(k)); };
}

bool noteKeyboardOff(const KeyCommands& k) { return !A::view(k).midiKeyboardEnabled.get(); }

void zoomTo(EngineState& e, double z) { e.setZoom(float(z)); }

} // namespace

const std::vector<KeyCommands::Row>& KeyCommands::rows() {
    static const std::vector<Row> table = [] {
        std::vector<Row> t{
            // Transport, recording and editing.
            {" ", any, any, any,
             [](KeyCommands& k) {
                 A::engine(k).togglePlayback();
                 if (!A::engine(k).isPlaying.get()) A::view(k).heldMidiNotes.set({});
             }},
            {"\r", any, any, any, engineDo([](EngineState& e) { e.transportStop(); })},
            {"r", yes, no, any, [](KeyCommands& k) { if (A::actions(k).rebuildAndRelaunch) A::actions(k).rebuildAndRelaunch(); }},
            {"r", no, no, any,
             [](KeyCommands& k) {
                 auto& v = A::view(k);
                 v.rightTab.set(v.rightTab.get() == "register-arch" ? std::string() : std::string("register-arch"));
                 v.panelMode.set(false);
             }},
            {"r", no, yes, any, engineDo([](EngineState& e) {
                 if (e.punchEnabled() && !e.isRecording.get()) {
                     e.armPunchRecording();
                     log::line("[Zelvar] Punch recording armed");
                 } else if (e.isRecording.get()) {
                     e.setRecording(false);
                     log::line("[Zelvar] Recording stopped");
                 } else {
                     e.setRecording(true);
                     log::line("[Zelvar] Recording started");
                 }
             })},
            {"p", no, no, no, engineDo([](EngineState& e) {
                 e.setPunchEnabled(!e.punchEnabled());
                 log::line("[Zelvar] Punch " + onOff(e.punchEnabled()));
             })},
            {"i", no, no, any, engineDo([](EngineState& e) {
                 e.setPunchInHere();
                 log::line("[Zelvar] Punch in set at " + std::to_string(e.punchInSamples()) + " samples");
             })},
            {"o", no, no, any, engineDo([](EngineState& e) {
                 e.setPunchOutHere();
                 log::line("[Zelvar] Punch out set at " + std::to_string(e.punchOutSamples()) + " samples");
             })},
            {"l", no, any, any, engineDo([](EngineState& e) {
                 e.toggleLoop();
                 log::line("[Zelvar] Loop " + onOff(e.loopEnabled.get()));
             })},
            {"k", no, no, any, engineDo([](EngineState& e) {
                 e.toggleMetronome();
                 log::line("[Zelvar] Metronome " + onOff(e.metronomeEnabled.get()));
             })},
            {"m", yes, yes, any, engineDo([](EngineState& e) { e.viewMode = WaveformViewMode::similarity; })},
            {"m", no, yes, any, toggleFlag(&S::showMatrixPanel)},
            {"m", no, no, any,
             [](KeyCommands& k) {
                 if (const auto track = A::view(k).selectedTrackIndex.get()) A::engine(k).toggleTrackMute(*track);
             }},
            // Panels.
            {"f", yes, yes, any, tab("forth")},
            {"f", no, any, any, toggleFlag(&S::showFeaturesPanel)},
            {"p", yes, yes, any, tab("patterns")},
            {"p", no, no, yes, toggleFlag(&S::showPFactoryPanel)},
            {"p", no, yes, any, toggleFlag(&S::showPluginBrowser)},
            {"i", yes, yes, any, toggleFlag(&S::showFeatureShowcase)},
            {"i", no, yes, no, tab("instrument")},
            {"i", yes, no, any, toggleFlag(&S::showIdeasPanel)},
            {"o", yes, no, any,
             [](KeyCommands& k) {
                 A::view(k).rightTab.set("audio-library");
                 Notifications::shared().post(QStringLiteral("selectLibraryTab"));
             }},
            {"o", yes, yes, any, [](KeyCommands& k) { if (A::actions(k).openAudioFile) A::actions(k).openAudioFile(); }},
            {"b", yes, yes, any, toggleFlag(&S::showSampleBrowser)},
            {"e", yes, yes, any, tab("stems")},
            {"s", yes, yes, any, tab("sculptor")},
            {"d", yes, yes, any, tab("dsp")},
            {"a", yes, yes, any, tab("audio-library")},
            {"l", yes, yes, any, tab("audio-library")},
            {"k", yes, yes, any, tab("drums")},
            {"y", yes, yes, any, tab("rirodurev")},
            {"v", yes, yes, any, tab("choir")},
            {"t", yes, yes, any, tab("simple-synth")},
            {"3", yes, yes, any, engineDo([](EngineState& e) { e.viewMode = WaveformViewMode::threeD; })},
            {"x", yes, yes, any, [](KeyCommands&) { log::line("[Zelvar] Crossfades (placeholder)"); }},
            {".", yes, yes, any, toggleFlag(&S::panelMode)},
            {"n", no, no, no,
             engineDo([](EngineState& e) {
                 if (e.midiDeviceNames.get().empty()) e.midiConnect();
                 else e.midiDisconnectAll();
             }),
             noteKeyboardOff},
            {"n", yes, yes, any, [](KeyCommands& k) {
                 EngineState& e = A::engine(k);
                 if (e.isLearningNoteAction.get()) e.cancelNoteActionLearn();
                 else e.learnNoteAction(A::view(k).rightTab.get());
             }},
        };
        // Digits pick panels while the note keyboard is off ("7" has no row).
        const std::vector<std::pair<const char*, const char*>> digits{
            {"1", "audio-library"}, {"2", "universal-synth"}, {"3", "rirodurev"}, {"4", "choir"}, {"5", "voice"},
            {"6", "fiber"},         {"8", "synth"},           {"9", "master-arp"}, {"0", "sculptor"}};
        for (const auto& [c, id] : digits) t.push_back({c, no, no, no, tab(id), noteKeyboardOff});
        const std::vector<std::pair<const char*, const char*>> chords{
            {"g", "mono-synth"}, {"h", "partials-synth"}, {"j", "chain-synth"}, {"u", "vintagepoly"},
            {"c", "arcade"},     {"w", "mixer"},          {"r", "plugin"},      {"q", "channel-strip"},
            {"9", "kelmo"},      {"8", "visualizer"},     {"7", "perf"},        {"6", "audio-routing"},
            {"5", "marketing"}};
        for (const auto& [c, id] : chords) t.push_back({c, yes, yes, any, tab(id)});
        // View, file and window.
        const std::vector<Row> window{
            {"/", yes, any, any, toggleFlag(&S::showKeyboardOverlay)},
            {".", yes, any, any, toggleFlag(&S::showKeyHints)},
            {"k", yes, no, any,
             [](KeyCommands& k) {
                 auto& v = A::view(k);
                 v.midiKeyboardEnabled.set(!v.midiKeyboardEnabled.get());
                 if (!v.midiKeyboardEnabled.get()) {
                     v.heldMidiNotes.set({});
                     A::engine(k).allNotesOff();
                 }
                 log::line("[Zelvar] MIDI keyboard " + onOff(v.midiKeyboardEnabled.get()));
             }},
            {QString(QChar(0x7f)), yes, any, any, nullptr, {}, false},
            {QString(QChar(0x08)), yes, any, any, nullptr, {}, false},
            {QString(QChar(0x7f)), no, any, any, [](KeyCommands&) { log::line("[Zelvar] Delete selection (placeholder)"); }},
            {QString(QChar(0x08)), no, any, any, [](KeyCommands&) { log::line("[Zelvar] Delete selection (placeholder)"); }},
            {"0", yes, any, any, engineDo([](EngineState& e) {
                 e.zoom = 1.0f;
                 e.scrollOffset = 0.0f;
             })},
            {"=", yes, any, any, engineDo([](EngineState& e) { zoomTo(e, std::min(double(e.zoom.get()) * 1.25, 10000.0)); })},
            {"+", yes, any, any, engineDo([](EngineState& e) { zoomTo(e, std::min(double(e.zoom.get()) * 1.25, 10000.0)); })},
            {"-", yes, any, any, engineDo([](EngineState& e) { zoomTo(e, std::max(double(e.zoom.get()) / 1.25, 0.1)); })},
            {"s", yes, any, any, [](KeyCommands& k) { if (A::actions(k).saveProject) A::actions(k).saveProject(); }},
            {"e", yes, no, any, [](KeyCommands& k) { A::view(k).showBounceSheet.set(true); }},
            {"z", yes, yes, any, engineDo([](EngineState& e) { (void)e.redoAction(); })},
            {"z", yes, no, any, engineDo([](EngineState& e) { (void)e.undoAction(); })},
            {",", yes, any, any, [](KeyCommands& k) { A::view(k).showSettings.set(true); }},
            {"t", no, yes, yes, toggleFlag(&S::showTestMap)},
            {"i", no, yes, yes, toggleFlag(&S::showBugMap)},
        };
        t.insert(t.end(), window.begin(), window.end());
        return t;
    }();
    return table;
}

bool KeyCommands::escape() {
    if (actions_.closeTopModal && actions_.closeTopModal()) return true;
    if (view_.rightTab.get() != "audio-library") {
        view_.rightTab.set("audio-library");
        return true;
    }
    return false;
}

bool KeyCommands::arrows(const KeyInput& key) {
    const bool left = key.key == Qt::Key_Left;
    if (left && key.command) {
        engine_.seek(0);
        return true;
    }
    const uint64_t rate = std::max<uint64_t>(engine_.loadedSampleRate.get(), 44100);
    const uint64_t five = 5 * rate;
    const uint64_t position = engine_.positionSamples.get();
    if (key.shift && !key.command) {
        if (left) {
            engine_.seek(position > five ? position - five : 0);
        } else {
            const auto end = uint64_t(engine_.loadedDuration.get() * double(rate));
            engine_.seek(std::min(position + five, end));
        }
        return true;
    }
    if (key.command || key.shift || key.control) return false;
    const auto& list = PanelTabs::cyclableInstruments();
    const auto it = std::find(list.begin(), list.end(), view_.rightTab.get());
    const long n = long(list.size());
    const long index = it == list.end() ? 0 : long(it - list.begin());
    view_.rightTab.set(list[std::size_t(((index + (left ? -1 : 1)) % n + n) % n)]);
    return true;
}

bool KeyCommands::keyDown(const KeyInput& key) {
    if (key.key == Qt::Key_Escape) return escape();
    if ((key.key == Qt::Key_Left || key.key == Qt::Key_Right) && arrows(key)) return true;
    if (key.textEntry && !key.command) return false;

    KeyboardDeviceRouter& router = KeyboardDeviceRouter::shared();
    if (key.control && key.shift && !key.command && key.characters.toLower() == QLatin1String("k")) {
        router.isLearning = true;
        log::line("[KeyboardRouter] Learning armed — press any key on target keyboard");
        return true;
    }
    if (router.isLearning) {
        (void)router.checkEvent(key.sender);
        return true;
    }
    if (!key.command && !key.shift && !key.control && router.checkEvent(key.sender, key.senderName.toStdString()) &&
        !key.characters.isEmpty()) {
        static const std::map<QString, const char*> designated{
            {"1", "universal-synth"}, {"2", "rirodurev"}, {"3", "chorus"},     {"4", "choir"},    {"5", "voice"},
            {"6", "fiber"},           {"7", "master-arp"}, {"8", "dezavorora"}, {"9", "sculptor"}, {"0", "mono-synth"}};
        if (const auto it = designated.find(key.characters); it != designated.end()) {
            view_.rightTab.set(it->second);
            return true;
        }
    }

    const QString c = key.characters.toLower();
    if (!c.isEmpty()) {
        for (const Row& row : rows()) {
            if (row.character != c || !holds(row.command, key.command) || !holds(row.shift, key.shift) ||
                !holds(row.control, key.control))
                continue;
            if (row.when && !row.when(*this)) continue;
            if (!row.consumes) return false;
            row.run(*this);
            return true;
        }
    }
    return noteOn(key);
}

bool KeyCommands::noteOn(const KeyInput& key) {
    if (!view_.midiKeyboardEnabled.get() || key.command || key.autoRepeat) return false;
    const auto& notes = PanelTabs::keyToMidiNote();
    const auto it = notes.find(key.characters.toLower());
    if (it == notes.end()) return false;
    const uint8_t note = it->second;
    std::set<uint8_t> held = view_.heldMidiNotes.get();
    if (held.contains(note)) return false;
    held.insert(note);
    view_.heldMidiNotes.set(std::move(held));
    engine_.routeNoteOn(note, 100, 0);
    return true;
}

bool KeyCommands::keyUp(const KeyInput& key) {
    if (!view_.midiKeyboardEnabled.get()) return false;
    const auto& notes = PanelTabs::keyToMidiNote();
    const auto it = notes.find(key.characters.toLower());
    if (it == notes.end()) return false;
    std::set<uint8_t> held = view_.heldMidiNotes.get();
    if (!held.erase(it->second)) return false;
    view_.heldMidiNotes.set(std::move(held));
    engine_.routeNoteOff(it->second, 255);
    return true;
}

void KeyCommands::releaseHeldNotes() {
    const std::set<uint8_t> held = view_.heldMidiNotes.get();
    view_.heldMidiNotes.set({});
    for (uint8_t note : held) engine_.routeNoteOff(note, 255);
}

} // namespace zv
