#include "views/instruments/sampler/ArcadeView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "bridge/files/SampleResolver.h"
#include "state/SamplePlayerOperations.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/panel/PanelWidgets.h"
#include "views/instruments/sampler/ArcadeButton.h"
#include "views/instruments/sampler/ArcadeChangeHandlers.h"
#include "views/instruments/sampler/ArcadeFaces.h"
#include "views/instruments/sampler/ArcadeWaveformPanel.h"
#include "views/theme/EnginePathBadge.h"

namespace zv {

using namespace arcade;

const std::array<ArcadeView::PadConfig, 8>& ArcadeView::pads()
{
    static const std::array<PadConfig, 8> all{{{"1x", 1.0f, 0}, {"2x", 2.0f, 0}, {"0.5x", 0.5f, 0}, {"REV", 1.0f, 0},
                                               {"25%", 1.0f, 0.25f}, {"50%", 1.0f, 0.5f}, {"75%", 1.0f, 0.75f},
                                               {"4x", 4.0f, 0}}};
    return all;
}

const std::array<const char*, 25>& ArcadeView::bundledSamples()
{
    static const std::array<const char*, 25> names{
        "01_breathing_harmonics", "02_rainfall", "03_crystal_lattice", "04_deep_space", "05_wind_through_reeds",
        "06_heartbeat", "07_binary_star", "08_golden_ratio", "09_cellular_automata", "10_tide_pool",
        "11_aurora", "12_pendulum", "13_fractal_cascade", "14_first_light", "15_memory",
        "16_moth_wings", "17_telegraph", "18_glass_harmonica", "19_bonfire", "20_whale_song",
        "21_clockwork", "22_undertow", "23_paper_lanterns", "24_static_between_stations", "25_lullaby_machine"};
    return names;
}

ArcadeView::ArcadeView(EngineState& engine, QWidget* parent)
    : ArcadeView(engine, *new ArcadeViewState, parent)
{
    state_.setParent(this);
}

ArcadeView::ArcadeView(EngineState& engine, ArcadeViewState& state, QWidget* parent)
    : StateView(engine, parent), state_(state)
{
    build();
}

ArcadeView::~ArcadeView() = default;

QString ArcadeView::displayName(const QString& name)
{
    QString rest = name;
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        bool numeric = true;
        for (qsizetype i = 0; i < underscore; ++i) numeric = numeric && name.at(i).isNumber();
        if (numeric) rest = name.mid(underscore + 1);
    }
    QStringList words;
    for (const QString& piece : rest.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        const qsizetype first = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        words << piece.left(first).toUpper() + piece.mid(first).toLower();
    }
    return words.join(QLatin1Char(' '));
}

QString ArcadeView::formatDuration(int64_t frames)
{
    if (frames < 48000) return QString::number(frames);
    return QString::asprintf("%.1fs", static_cast<double>(static_cast<float>(frames) / 48000.0f));
}

QString ArcadeView::shownSampleName() const { return state_.sampleLoaded() ? nameText_->text() : QString(); }

QString ArcadeView::chipText(int i) const
{
    switch (i) {
    case 0: return QString::number(state_.sampleRate() / 1000) + QStringLiteral("k");
    case 1: return QString::number(state_.sampleChannels());
    default: return formatDuration(state_.totalFrames());
    }
}

void ArcadeView::build()
{
    setAutoFillBackground(false);
    ArcadeChangeHandlers::attach(state_);
    connect(&state_, &ArcadeViewState::changed, this, &ArcadeView::stateChanged);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);

    library_ = buildLibrary();
    library_->setFixedWidth(220);
    row->addWidget(library_);
    libraryDivider_ = divider(true, 1.0);
    row->addWidget(libraryDivider_);

    auto* centre = new QVBoxLayout;
    centre->setSpacing(0);
    waveform_ = new ArcadeWaveformPanel(state_, accent());
    centre->addWidget(waveform_, 1);
    centre->addWidget(buildControls());
    row->addLayout(centre, 1);
    row->addWidget(divider(true, 1.0));
    auto* right = buildRightSidebar();
    right->setFixedWidth(240);
    row->addWidget(right);
    refreshFaces();
}

QWidget* ArcadeView::buildTopBar()
{
    QWidget* bar = ruledBand(false, 41);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(16, 10, 16, 11);
    l->setSpacing(12);

    const qreal toggleSide = SymbolImage::sideFor(13);
    libraryToggle_ = new ArcadeButton(QSize(int(toggleSide) + 2, int(toggleSide) + 2), [this](QPainter& p, const QRectF& r, bool, bool) {
        symbolAndText(p, r, QStringLiteral("sidebar.left"), 13, {}, {},
                      state_.showLibrary() ? accent() : ZelvarColors::textSecondary(), 0);
    });
    ZelvarEffects::tooltip(libraryToggle_, QStringLiteral("Toggle library sidebar"));
    connect(libraryToggle_, &QAbstractButton::clicked, this, [this] { state_.setShowLibrary(!state_.showLibrary()); });
    l->addWidget(libraryToggle_);

    l->addWidget(new PanelText(QStringLiteral("ARCADE"), ZelvarFonts::themed(13, QFont::Black, 3), &accentRole));
    l->addWidget(new EnginePathBadge(engineState()));
    nameText_ = new PanelText({}, ZelvarFonts::themed(11, QFont::Medium), &ZelvarColors::textSecondary);
    nameText_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    l->addWidget(nameText_);
    l->addStretch(1);

    chips_ = new Painted(QSize(150, 14), [this](QPainter& p, const QRectF& r) {
        const QFont label = ZelvarFonts::themed(8, QFont::Medium), value = ZelvarFonts::themed(8, QFont::Bold);
        const QFontMetricsF lm(label), vm(value);
        const char* labels[] = {"SR", "CH", "LEN"};
        qreal x = r.left();
        for (int i = 0; i < 3; ++i) {
            const QString l = QString::fromLatin1(labels[i]), v = chipText(i);
            p.setFont(label);
            p.setPen(withOpacity(ZelvarColors::textDisabled(), 0.6));
            p.drawText(QRectF(x, r.top(), lm.horizontalAdvance(l) + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, l);
            x += lm.horizontalAdvance(l) + 3;
            p.setFont(value);
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(x, r.top(), vm.horizontalAdvance(v) + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, v);
            x += vm.horizontalAdvance(v) + 12;
        }
    });
    l->addWidget(chips_);

    const QFont buttonFont = ZelvarFonts::themed(9, QFont::Bold);
    const QFontMetricsF bm(buttonFont);
    loadButton_ = new ArcadeButton(QSize(int(SymbolImage::sideFor(10) + 4 + bm.horizontalAdvance("LOAD")) + 22, 22),
                                   [](QPainter& p, const QRectF& r, bool, bool) {
                                       chromeFace(p, r, ZelvarColors::bgElevated(), 4);
                                       symbolAndText(p, r, QStringLiteral("folder"), 10, QStringLiteral("LOAD"),
                                                     ZelvarFonts::themed(9, QFont::Bold), ZelvarColors::textSecondary(), 4);
                                   });
    ZelvarEffects::tooltip(loadButton_, QStringLiteral("Load a sample file"));
    connect(loadButton_, &QAbstractButton::clicked, this, &ArcadeView::openArcadeFilePicker);
    l->addWidget(loadButton_);

    const QFont activeFont = ZelvarFonts::themed(9, QFont::Bold, 0.5);
    activateButton_ = new ArcadeButton(QSize(int(QFontMetricsF(activeFont).horizontalAdvance("ACTIVATE")) + 22, 22),
                                       [this](QPainter& p, const QRectF& r, bool, bool) {
                                           const bool on = state_.isActive();
                                           chromeFace(p, r, on ? withOpacity(accent(), 0.2) : ZelvarColors::bgElevated(), 4);
                                           p.setFont(ZelvarFonts::themed(9, QFont::Bold, 0.5));
                                           p.setPen(on ? accent() : ZelvarColors::textSecondary());
                                           p.drawText(r, Qt::AlignCenter, on ? QStringLiteral("ACTIVE") : QStringLiteral("ACTIVATE"));
                                       });
    MidiLearnable::mark(activateButton_, 8);
    connect(activateButton_, &QAbstractButton::clicked, this, [this] {
        if (state_.isActive()) engineState().arcadeDeactivate();
        else arcadeActivate(engineState());
        refreshFaces();
    });
    l->addWidget(activateButton_);
    return bar;
}

void ArcadeView::showEvent(QShowEvent* e)
{
    state_.engineState = &engineState();
    engineState().activateInstrumentForTab("arcade");
    state_.syncGain();
    state_.syncRate();
    state_.syncPlayMode();
    state_.syncLoopPoints();
    StateView::showEvent(e);
    refreshFaces();
}

ArcadeSnapshot ArcadeView::read(const EngineState& s) const
{
    return {s.arcadeWaveformOverview.get(), s.arcadeSampleName.get(), s.arcadeSampleFrames.get(),
            s.arcadeSampleRate.get(), s.arcadeSampleChannels.get(), s.arcadePlaying.get(),
            s.forthInstrument == ForthInstrument::arcade && s.factoryActive.get()};
}

void ArcadeView::apply(const ArcadeSnapshot& now, const ArcadeSnapshot& was)
{
    const bool newSample = now.overview != was.overview || now.name != was.name || now.frames != was.frames ||
                           now.rate != was.rate || now.channels != was.channels;
    if (newSample && state_.engineState) {
        state_.refreshWaveform();
        state_.refreshMetadata();
        // The loop fractions refer to the sample that plays: a new sample takes the panel's points.
        if (!now.name.empty()) state_.syncLoopPoints();
    }
    refreshFaces();
}

void ArcadeView::stateChanged(ArcadeViewState::Field)
{
    refreshFaces();
}

void ArcadeView::refreshFaces()
{
    const bool loaded = state_.sampleLoaded();
    library_->setVisible(state_.showLibrary());
    libraryDivider_->setVisible(state_.showLibrary());
    nameText_->setText(state_.sampleName());
    nameText_->setVisible(loaded);
    chips_->setVisible(loaded);
    transport_[0]->setEnabled(loaded);
    transport_[2]->setEnabled(loaded);
    for (ArcadeButton* pad : padButtons_) pad->setEnabled(loaded);
    const float values[] = {state_.rate(), state_.gain(), state_.loopStart(), state_.loopEnd()};
    for (int i = 0; i < 4; ++i) knobs_[static_cast<std::size_t>(i)]->setValue(values[i]);
    const QString tip = state_.isActive() ? QStringLiteral("Deactivate Reradi") : QStringLiteral("Activate");
    if (activateButton_->toolTip() != tip) ZelvarEffects::tooltip(activateButton_, tip);
    chips_->update();
    update();
    for (QWidget* w : findChildren<ArcadeButton*>()) w->update();
    waveform_->update();
}

void ArcadeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPrimary());
}

void ArcadeView::openArcadeFilePicker()
{
    auto* dialog = new QFileDialog(this, QStringLiteral("Load Sample"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Audio files (*.wav *.mp3 *.flac *.aiff *.aac *.m4a)"));
    connect(dialog, &QFileDialog::fileSelected, this, &ArcadeView::chooseFile);
    dialog->open();
}

void ArcadeView::chooseFile(const QString& path)
{
    if (path.isEmpty()) return;
    state_.loadSample(path);
}

void ArcadeView::loadBundledSample(const QString& name)
{
    const auto path = SampleResolver::resolve(name.toStdString(), "wav");
    if (!path) {
        if (const auto& log = engineState().forthConsoleLog.get())
            log("[Reradi] Sample not found: " + name.toStdString() + ".wav (install factory-samples pack)");
        return;
    }
    if (state_.sampleName() == name + QStringLiteral(".wav") && state_.playing()) {
        state_.stop();
        return;
    }
    if (!state_.isActive()) arcadeActivate(engineState());
    state_.loadSample(QString::fromStdString(*path));
    QPointer<ArcadeViewState> state(&state_);
    QTimer::singleShot(50, &state_, [state] {
        if (state) state->retrigger();
    });
}

void ArcadeView::triggerPad(int index, const PadConfig& config)
{
    if (!state_.sampleLoaded()) return;
    if (!state_.isActive()) arcadeActivate(engineState());
    using M = ArcadeViewState::PlayMode;
    if (index == 3) {
        state_.setPlayMode(state_.playMode() == M::reverse ? M::loop : M::reverse);
    } else {
        state_.setRate(config.rate);
        if (config.start > 0) state_.setLoopStart(config.start);
    }
    state_.retrigger();
}

} // namespace zv
