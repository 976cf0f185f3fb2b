#include "views/instruments/panel/InstrumentPanelView.h"
#include "views/instruments/panel/InstrumentPanelBuilders.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "state/EngineState.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/ParamKnobView.h"
#include "views/controls/ToggleButton.h"
#include "views/instruments/panel/PanelChoiceButton.h"
#include "views/instruments/panel/PanelWidgets.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

const QString InstrumentPanelView::notAvailable = QStringLiteral("Not available: ");

InstrumentPanelView::InstrumentPanelView(EngineState& engine, QWidget* parent)
    : InstrumentPanelView(engine, *new InstrumentPanelState, parent)
{
    ownState_.reset(&state_);
}

InstrumentPanelView::InstrumentPanelView(EngineState& engine, InstrumentPanelState& state, QWidget* parent)
    : StateView(engine, parent), state_(state), observers_(state)
{
    setAutoFillBackground(false);
    build();
    subscription_ = state_.subscribe([this] { refresh(); });
    refresh();
}

InstrumentPanelView::~InstrumentPanelView()
{
    state_.unsubscribe(subscription_);
    observers_.stop();
}

void InstrumentPanelView::showEvent(QShowEvent* e)
{
    // Every appearance hands the engine over again and sends nothing.
    state_.engineState = &engineState();
    observers_.start();
    refresh();
    StateView::showEvent(e);
}

void InstrumentPanelView::hideEvent(QHideEvent* e)
{
    observers_.stop();
    StateView::hideEvent(e);
}

void InstrumentPanelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPrimary());
}

InstrumentPanelSnapshot InstrumentPanelView::read(const EngineState& s) const
{
    return {s.isMidiRecordArmed(), s.mpeVoiceCount(), s.arcadeSampleName.get()};
}

void InstrumentPanelView::apply(const InstrumentPanelSnapshot& now, const InstrumentPanelSnapshot& was)
{
    // The load button names the file the player really holds: a load that fails leaves it.
    if (now.loadedSample != was.loadedSample && !now.loadedSample.empty()) {
        state_.arcadeSampleName = now.loadedSample;
        state_.arcadeSampleLoaded = true;
        state_.announce();
    }
    if (recordButton_) recordButton_->update();
    if (mpeButton_) mpeButton_->update();
}

void InstrumentPanelView::refresh()
{
    for (const auto& r : refreshers_) r();
}

void InstrumentPanelView::build()
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    for (QWidget* section : {headerSection(), engineSelector(), engineParamsSection(), arpeggiatorSection(),
                             fxChainSection(), filterSection(),
                             envelopeSection(QStringLiteral("AMP ENVELOPE"), &S::ampAttack, &S::ampDecay,
                                             &S::ampSustain, &S::ampRelease),
                             envelopeSection(QStringLiteral("FILTER ENVELOPE"), &S::filterAttack, &S::filterDecay,
                                             &S::filterSustain, &S::filterRelease),
                             lfoSection(), voiceSettingsSection(), presetBrowser()})
        column_->addWidget(section);
    column_->addStretch(1);
}

// ---- control builders --------------------------------------------------------------------------

ParamKnobView* InstrumentPanelView::knob(const char* name, const QString& label, float S::*field, float lower,
                                         float upper, const QString& unit, std::function<float(float)> store)
{
    auto* k = new ParamKnobView(label, lower, upper, unit);
    k->setObjectName(QStringLiteral("knob.") + QLatin1String(name));
    connect(k, &ParamKnobView::edited, this, [this, field, store](float v) { write(field, store ? store(v) : v); });
    refreshers_.push_back([this, k, field] { k->setValue(state_.*field); });
    return k;
}

ToggleButton* InstrumentPanelView::toggle(const char* name, bool S::*field, const QString& label)
{
    auto* t = new ToggleButton(label);
    t->setObjectName(QStringLiteral("toggle.") + QLatin1String(name));
    connect(t, &QAbstractButton::clicked, this, [this, field] { write(field, !(state_.*field)); });
    refreshers_.push_back([this, t, field] { t->setOn(state_.*field); });
    return t;
}

QWidget* InstrumentPanelView::numberRow(int64_t S::*field, const char* fieldName, const std::vector<int64_t>& values,
                                        QSize size, const QColor& (*selected)(), QColor selectedText, bool chrome)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    for (int64_t n : values) {
        PanelChoiceButton::Style st;
        st.selectedFill = selected;
        st.selectedText = selectedText;
        st.fixedSize = size;
        st.chrome = chrome;
        auto* b = new PanelChoiceButton(QString::number(n), st);
        b->setObjectName(QStringLiteral("number.%1.%2").arg(QLatin1String(fieldName)).arg(n));
        connect(b, &QAbstractButton::clicked, this, [this, field, n] { write(field, n); });
        refreshers_.push_back([this, b, field, n] { b->setSelected(state_.*field == n); });
        l->addWidget(b);
    }
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return w;
}

QWidget* InstrumentPanelView::captioned(const QString& text, QWidget* control)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    l->addWidget(caption(text));
    l->addWidget(control, 0, Qt::AlignLeft);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return w;
}

QWidget* InstrumentPanelView::row(std::initializer_list<QWidget*> items, int spacing)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget* i : items) l->addWidget(i, 0, Qt::AlignVCenter);
    l->addStretch(1);
    return w;
}

QWidget* InstrumentPanelView::headerRow(QWidget* title, QWidget* trailing)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(title, 0, Qt::AlignVCenter);
    l->addStretch(1);
    l->addWidget(trailing, 0, Qt::AlignVCenter);
    return w;
}

void InstrumentPanelView::visibleWhen(QWidget* w, std::function<bool()> condition)
{
    refreshers_.push_back([w, condition] {
        const bool show = condition();
        if (w->isVisibleTo(w->parentWidget()) != show) w->setVisible(show);
    });
}

void InstrumentPanelView::unavailable(QWidget* w, const QString& why)
{
    w->setEnabled(false);
    ZelvarEffects::tooltip(w, notAvailable + why);
}

// ---- header and engine selector ----------------------------------------------------------------

QWidget* InstrumentPanelView::headerSection()
{
    auto* frame = new PanelSectionFrame(PanelSectionFrame::Kind::header, 4);
    EngineState& engine = engineState();

    auto* rec = new PaintedButton(QSize(44, 14), [&engine](QPainter& p, const QRectF& r) {
        const bool armed = engine.isMidiRecordArmed();
        const QColor red(Qt::red);
        const QColor fg = armed ? red : ZelvarColors::metalLight();
        const QFont f = ZelvarFonts::themed(8, QFont::Bold);
        const QString text = armed ? QStringLiteral("REC") : QStringLiteral("MIDI");
        const qreal w = 8 + 3 + QFontMetricsF(f).horizontalAdvance(text);
        const qreal x = r.right() - w;
        p.setPen(Qt::NoPen);
        p.setBrush(armed ? red : withOpacity(red, 0.3));
        p.drawEllipse(QRectF(x, r.center().y() - 4, 8, 8));
        p.setFont(f);
        p.setPen(fg);
        p.drawText(QRectF(x + 11, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    });
    rec->setObjectName(QStringLiteral("header.recordArm"));
    ZelvarEffects::tooltip(rec, QStringLiteral("Arm MIDI note recording"));
    connect(rec, &QAbstractButton::clicked, this, [this] {
        EngineState& e = engineState();
        if (e.isMidiRecordArmed()) (void)e.midiRecordDisarm();
        else (void)e.midiRecordArm(0);
        if (recordButton_) recordButton_->update();
    });
    recordButton_ = rec;

    auto* name = new PanelText(QString(), ZelvarFonts::themed(11, QFont::DemiBold), &ZelvarColors::textPrimary, nullptr,
                               Qt::AlignRight | Qt::AlignVCenter);
    name->setObjectName(QStringLiteral("header.name"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    refreshers_.push_back([this, name] { name->setText(QString::fromStdString(state_.instrumentName)); });

    auto* row1 = new QHBoxLayout;
    auto* title = new PanelText(QStringLiteral("INSTRUMENT"), sectionLabelFont(), &ZelvarColors::accentPrimary);
    row1->addWidget(title);
    row1->addStretch(0);
    row1->addWidget(rec);
    row1->addWidget(name, 1);

    auto* mode = new PanelText(QString(), ZelvarFonts::themed(9, QFont::Medium, 0.5), &ZelvarColors::textSecondary);
    mode->setObjectName(QStringLiteral("header.mode"));
    refreshers_.push_back([this, mode] {
        const S::EngineMode m = state_.engineMode;
        mode->setText(m == S::EngineMode::arcade ? QStringLiteral("ARCADE")
                                                 : QString::fromLatin1(panelenum::rawValue(m)).toUpper());
    });
    auto* mpe = new PaintedButton(QSize(28, 14), [&engine](QPainter& p, const QRectF& r) {
        p.setFont(ZelvarFonts::themed(8, QFont::Bold));
        p.setPen(engine.mpeVoiceCount() == 0 ? ZelvarColors::metalMid() : ZelvarColors::accentPrimary());
        p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("MPE"));
    });
    mpe->setObjectName(QStringLiteral("header.mpe"));
    // The engine has no MPE voice allocation: the switch would change nothing.
    unavailable(mpe, QStringLiteral("the engine plays no MPE zones"));
    mpeButton_ = mpe;
    auto* row2 = new QHBoxLayout;
    row2->addWidget(mode);
    row2->addStretch(1);
    row2->addWidget(mpe);

    auto* l = static_cast<QVBoxLayout*>(frame->layout());
    l->addLayout(row1);
    l->addLayout(row2);
    return frame;
}

QWidget* InstrumentPanelView::engineSelector()
{
    auto* frame = new PanelSectionFrame(PanelSectionFrame::Kind::section, 6);
    frame->layout()->addWidget(sectionLabel(QStringLiteral("ENGINE")));
    auto* buttons = new QWidget;
    auto* l = new QHBoxLayout(buttons);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    for (S::EngineMode m : panelenum::allCases<S::EngineMode>()) {
        PanelChoiceButton::Style st;
        st.fontSize = 7;
        st.weight = QFont::DemiBold;
        st.tracking = 0.3;
        st.radius = 4;
        st.verticalPadding = 6;
        st.chrome = true;
        st.icon = QString::fromLatin1(S::icon(m));
        const QString text = QString::fromLatin1(panelenum::rawValue(m));
        auto* b = new PanelChoiceButton(text, st);
        b->setObjectName(QStringLiteral("choice.engineMode.") + text);
        connect(b, &QAbstractButton::clicked, this, [this, m] { write(&S::engineMode, m); });
        refreshers_.push_back([this, b, m] { b->setSelected(state_.engineMode == m); });
        l->addWidget(b, 1);
    }
    frame->layout()->addWidget(buttons);
    return frame;
}

QWidget* InstrumentPanelView::engineParamsSection()
{
    auto* frame = new PanelSectionFrame(PanelSectionFrame::Kind::section, 8);
    const std::pair<S::EngineMode, QWidget*> blocks[] = {
        {S::EngineMode::wavetable, wavetableParams()}, {S::EngineMode::sampler, samplerParams()},
        {S::EngineMode::arcade, arcadeParams()},       {S::EngineMode::ai, aiParams()},
        {S::EngineMode::modular, modularParams()},
    };
    for (const auto& [mode, block] : blocks) {
        frame->layout()->addWidget(block);
        visibleWhen(block, [this, m = mode] { return state_.engineMode == m; });
    }
    return frame;
}

void InstrumentPanelView::loadArcadeSample(const QString& path)
{
    if (path.isEmpty()) return;
    engineState().arcadeLoadSample(path.toStdString());
}

void InstrumentPanelView::openArcadeSamplePicker()
{
    auto* dialog = new QFileDialog(this, QStringLiteral("Load Reradi Sample"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Audio files (*.wav *.mp3 *.flac *.aiff *.aac *.m4a)"));
    connect(dialog, &QFileDialog::fileSelected, this, &InstrumentPanelView::loadArcadeSample);
    dialog->open();
}

} // namespace zv
