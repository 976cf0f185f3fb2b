#include "app/MenuCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "platform/Notifications.h"
#include "state/EngineState.h"

namespace zv {

namespace {

void post(const char* name, const QVariant& object = {}) { Notifications::shared().post(QString::fromLatin1(name), object); }

// Shortcuts: the command key is Ctrl here.
QKeySequence ctrl(Qt::Key key) { return QKeySequence(Qt::CTRL | key); }
QKeySequence ctrlShift(Qt::Key key) { return QKeySequence(Qt::CTRL | Qt::SHIFT | key); }

// A menu title with its mnemonic marker ("&") shown as written.
QString literal(QString title) { return title.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

MenuCommands::MenuCommands(EngineState& state, QMenuBar& bar, Hooks hooks)
    : QObject(&bar), state_(state), bar_(bar), hooks_(std::move(hooks))
{
    buildApplication();
    buildFile();
    buildDeveloper();
    buildInstruments();
    buildMidi();
    buildSession();
    refresh();
    connect(&state_, &EngineState::changed, this, [this] { refresh(); });
}

QMenu* MenuCommands::addMenu(const QString& title)
{
    QMenu* m = bar_.addMenu(literal(title));
    m->setObjectName(title);
    // The instrument in use is not announced on its own; read the state whenever a menu opens.
    connect(m, &QMenu::aboutToShow, this, [this] { refresh(); });
    return m;
}

QAction* MenuCommands::addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut,
                               std::function<void()> run)
{
    QAction* a = menu->addAction(literal(title));
    a->setObjectName(title);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        refresh();
    });
    return a;
}

QMenu* MenuCommands::menu(const QString& title) const
{
    for (QAction* a : bar_.actions())
        if (a->menu() && a->menu()->objectName() == title) return a->menu();
    return nullptr;
}

QAction* MenuCommands::action(const QString& menuTitle, const QString& item) const
{
    QMenu* m = menu(menuTitle);
    if (!m) return nullptr;
    for (QAction* a : m->findChildren<QAction*>())
        if (a->objectName() == item) return a;
    return nullptr;
}

void MenuCommands::buildApplication()
{
    QMenu* m = addMenu(QStringLiteral("Zelvar"));
    addItem(m, QStringLiteral("Settings..."), ctrl(Qt::Key_Comma), [this] {
        if (hooks_.settings) hooks_.settings();
        else post("zelvarShowSettings");
    });
    m->addSeparator();
    QAction* quit = addItem(m, QStringLiteral("Quit Zelvar"), ctrl(Qt::Key_Q), [this] {
        if (hooks_.quit) hooks_.quit();
    });
    quit->setMenuRole(QAction::QuitRole);
}

void MenuCommands::buildFile()
{
    QMenu* m = addMenu(QStringLiteral("File"));
    addItem(m, QStringLiteral("Open Audio File..."), ctrl(Qt::Key_O), [] { post("zelvarOpenFile"); });
    addItem(m, QStringLiteral("Save Project"), ctrl(Qt::Key_S), [] { post("zelvarSaveProject"); });
    addItem(m, QStringLiteral("Save Project As..."), ctrlShift(Qt::Key_S), [] { post("zelvarSaveProjectAs"); });
    addItem(m, QStringLiteral("Load Project..."), ctrlShift(Qt::Key_O), [] { post("zelvarLoadProject"); });
    m->addSeparator();
    addItem(m, QStringLiteral("Bounce to Disk..."), ctrlShift(Qt::Key_B), [] { post("zelvarBounce"); });
}

void MenuCommands::buildDeveloper()
{
    QMenu* m = addMenu(QStringLiteral("Developer"));
    addItem(m, QStringLiteral("Refresh App"), ctrl(Qt::Key_R), [this] {
        if (hooks_.relaunch) hooks_.relaunch();
    });
    addItem(m, QStringLiteral("Rebuild & Relaunch"), ctrlShift(Qt::Key_R), [this] {
        if (hooks_.rebuildAndRelaunch) hooks_.rebuildAndRelaunch();
    });
    m->addSeparator();
    addItem(m, QStringLiteral("Dev Panel"), ctrl(Qt::Key_D), [] { post("zelvarSwitchTab", QStringLiteral("dev")); });
    addItem(m, QStringLiteral("Brimble Chat"), {}, [] { post("zelvarSwitchTab", QStringLiteral("brimble")); });
}

void MenuCommands::buildInstruments()
{
    using FI = ForthInstrument;
    struct Item {
        const char* title;
        Qt::Key key;
        std::optional<FI> selects;
        const char* tab; // null: no tab switch of the menu's own
    };
    const Item items[] = {
        {"Synth", Qt::Key_1, FI::synth, "rirodurev"},
        {"Drums", Qt::Key_2, FI::drums, "drums"},
        {"Arpeggiator", Qt::Key_3, FI::arp, "arp-editor"},
        {"Reradi Sampler", Qt::Key_4, FI::arcade, "arcade"},
        {"Sculptor", Qt::Key_5, std::nullopt, "sculptor"},
        {"Fiber", Qt::Key_6, std::nullopt, "fiber"},
        {nullptr, Qt::Key_unknown, std::nullopt, nullptr},
        {"Mono Synth", Qt::Key_7, FI::fm, "mono-synth"},
        {"Partials", Qt::Key_8, FI::string, "partials-synth"},
        {"Chain Synth", Qt::Key_9, FI::pluck, "chain-synth"},
        {"Choir", Qt::Key_0, FI::choir, "choir"},
        {nullptr, Qt::Key_unknown, std::nullopt, nullptr},
        {"Metronome", Qt::Key_K, FI::metronome, nullptr},
    };
    QMenu* m = addMenu(QStringLiteral("Instruments"));
    // The instrument in use carries the menu's dot; none of them when another one plays.
    badges_ = new QActionGroup(m);
    badges_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const Item& item : items) {
        if (!item.title) {
            m->addSeparator();
            continue;
        }
        const std::optional<FI> selects = item.selects;
        const QString tab = item.tab ? QString::fromLatin1(item.tab) : QString();
        QAction* a = addItem(m, QString::fromLatin1(item.title), ctrl(item.key), [this, selects, tab] {
            // Select first, then switch: the selection posts its own switch on a later turn.
            if (selects) state_.selectInstrument(*selects);
            if (!tab.isEmpty()) post("zelvarSwitchTab", tab);
        });
        if (selects) {
            a->setCheckable(true);
            badges_->addAction(a);
            badged_.emplace_back(a, *selects);
        }
    }
}

void MenuCommands::buildMidi()
{
    QMenu* m = addMenu(QStringLiteral("MIDI"));
    midi_ = m;
    addItem(m, QStringLiteral("Connect All Devices"), ctrlShift(Qt::Key_M), [this] { state_.midiConnect(); });
    addItem(m, QStringLiteral("Disconnect All"), {}, [this] { state_.midiDisconnectAll(); });
    addItem(m, QStringLiteral("Refresh Device List"), {}, [this] { state_.refreshMidiDeviceNames(); });
    m->addSeparator();
    deviceEnd_ = m->addSeparator();
    // Nothing answers the learn notification yet, so the item also arms the MIDI input's learn
    // for the control touched last.
    addItem(m, QStringLiteral("MIDI Learn..."), ctrlShift(Qt::Key_L), [this] {
        post("zelvarMidiLearn");
        state_.toggleMidiLearnForLastTouched();
    });
    addItem(m, QStringLiteral("Clear All Mappings"), {}, [this] { state_.midiClearAllMappings(); });
    m->addSeparator();
    padLearn_ = addItem(m, QStringLiteral("Map Pad to Current View"), ctrlShift(Qt::Key_N), [this] {
        if (state_.isLearningNoteAction) state_.cancelNoteActionLearn();
        else state_.learnNoteAction(state_.activePanel.get());
    });
    clearPads_ = addItem(m, QStringLiteral("Clear All Pad Mappings"), {}, [this] { state_.clearNoteActionMappings(); });
}

void MenuCommands::buildSession()
{
    QMenu* m = addMenu(QStringLiteral("Session"));
    QMenu* quick = m->addMenu(QStringLiteral("Quick Start"));
    quick->setObjectName(QStringLiteral("Quick Start"));
    for (ProjectTemplate t : projecttemplate::allCases()) {
        const QString title = QString::fromLatin1(projecttemplate::rawValue(t)) + QStringLiteral(" — ") +
                              QString::fromLatin1(projecttemplate::description(t));
        addItem(quick, title, {}, [this, t] { state_.setupTemplate(t); });
    }
    m->addSeparator();
    QAction* keys = addItem(m, QStringLiteral("Keyboard Shortcuts"), {}, [] {
        post("zelvarSwitchTab", QStringLiteral("features"));
    });
    // Shift+/ arrives as "?" on most layouts.
    keys->setShortcuts({ctrlShift(Qt::Key_Slash), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question)});
    m->addSeparator();
    addItem(m, QStringLiteral("Capture Screenshot"), ctrlShift(Qt::Key_P), [this] {
        if (hooks_.captureScreenshot) hooks_.captureScreenshot();
    });
    addItem(m, QStringLiteral("Capture Gallery"), {}, [] { post("zelvarCaptureGallery"); });
}

MenuCommands::Snapshot MenuCommands::read() const
{
    return Snapshot{state_.forthInstrument, state_.midiDeviceNames.get(), state_.isLearningNoteAction.get(),
                    !state_.midiNoteActions.get().empty()};
}

void MenuCommands::refresh()
{
    Snapshot now = read();
    if (shown_ && *shown_ == now) {
        // A checkable item toggles itself when chosen; the state decides the dot.
        for (auto& [a, instrument] : badged_)
            if (a->isChecked() != (instrument == now.active)) a->setChecked(instrument == now.active);
        return;
    }
    apply(now);
    shown_ = std::move(now);
}

void MenuCommands::apply(const Snapshot& now)
{
    for (auto& [a, instrument] : badged_) a->setChecked(instrument == now.active);

    if (!shown_ || shown_->devices != now.devices || deviceItems_.empty()) {
        for (QAction* a : deviceItems_) {
            midi_->removeAction(a);
            a->deleteLater();
        }
        deviceItems_.clear();
        std::vector<QString> lines;
        for (const auto& name : now.devices) lines.push_back(QString::fromStdString(name));
        if (lines.empty()) lines.push_back(QStringLiteral("No MIDI devices detected"));
        for (const QString& line : lines) {
            auto* a = new QAction(literal(line), midi_);
            a->setObjectName(line);
            a->setEnabled(false); // a list, not commands
            midi_->insertAction(deviceEnd_, a);
            deviceItems_.push_back(a);
        }
    }

    padLearn_->setText(now.learning ? QStringLiteral("Pad Learn Armed — hit a pad...")
                                    : QStringLiteral("Map Pad to Current View"));
    clearPads_->setEnabled(now.hasPadActions);
}

} // namespace zv
