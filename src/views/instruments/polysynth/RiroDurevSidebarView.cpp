#include "views/instruments/polysynth/RiroDurevSidebarView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/StepperArrows.h"
#include "views/instruments/panel/RiroDurevEditorLink.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/instruments/polysynth/RiroDurevObservers.h"
#include "views/instruments/polysynth/RiroDurevSidebarCard.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

using S = InstrumentPanelState;
using Call = RiroDurevSidebarObservers::Call;

namespace {

// A line of text whose font is remade on theme switches (the font design follows the theme)
// and whose colour is read at paint time.
class SidebarText : public QLabel {
public:
    using FontOf = QFont (*)();
    SidebarText(FontOf font, std::function<QColor()> color) : font_(font), color_(std::move(color))
    {
        setFont(font_());
        connect(&ThemeManager::shared(), &ThemeManager::activePaletteChanged, this, [this] { setFont(font_()); });
    }
    QColor color() const { return color_(); }
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 16), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(color_());
        const QRectF r(contentsRect());
        p.drawText(r, int(alignment()), QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, r.width()));
    }

private:
    FontOf font_;
    std::function<QColor()> color_;
};

QFont rowFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont midiFont() { return ZelvarFonts::system(8, QFont::Medium, FontDesign::monospaced); }

QHBoxLayout* hbox(QWidget* w, int spacing)
{
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    return h;
}

// The default spacing between the children of a row.
constexpr int rowSpacing = 8;

// Slider travel 0...1 and a value of the closed range: the ends give the bounds exactly.
float valueAt(double position, float lower, float upper)
{
    if (!(position > 0)) return lower;
    if (position >= 1) return upper;
    return static_cast<float>(lower + position * (double(upper) - lower));
}
float positionOf(float v, float lower, float upper)
{
    if (!std::isfinite(v) || upper <= lower) return 0;
    return static_cast<float>(std::clamp((double(v) - lower) / (double(upper) - lower), 0.0, 1.0));
}

} // namespace

QColor RiroDurevSidebarView::accent()
{
    static const QColor c = QColor::fromRgbF(0.75f, 0.5f, 0.85f, 1.0f);
    return c;
}

const std::vector<Call>& RiroDurevSidebarView::pushCalls()
{
    // The sub octave goes with the rest, so the stepper never shows an octave the engine lacks.
    static const std::vector<Call> calls{Call::shape,        Call::gain,     Call::oscBShape, Call::oscBLevel,
                                         Call::oscBSemitone, Call::subLevel, Call::cutoff,    Call::resonance,
                                         Call::envAmount,    Call::ampADSR,  Call::filterADSR, Call::lfoRate,
                                         Call::lfoDepth,     Call::glide,    Call::subOctave};
    return calls;
}

RiroDurevSidebarView::RiroDurevSidebarView(EngineState& engine, QWidget* parent)
    : RiroDurevSidebarView(engine, *new RiroDurevSidebarModel, {}, parent)
{
    ownModel_.reset(&model_);
}

RiroDurevSidebarView::RiroDurevSidebarView(EngineState& engine, RiroDurevSidebarModel& model, Trace trace,
                                           QWidget* parent)
    : StateView(engine, parent), model_(model), panel_(model.state), observers_(*panel_, engine, std::move(trace))
{
    setObjectName(QStringLiteral("RiroDurevSidebarView"));
    // Controllers routed to the poly synth write back into the sidebar's settings as well.
    RiroDurevEditorLink::install();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("sidebarScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(margin, margin, margin, margin);
    column_->setSpacing(cardSpacing);

    column_->addWidget(sidebarSection(tr("STATUS"), QStringLiteral("power"), {statusCard()}));
    column_->addWidget(sidebarSection(tr("OSC A"), QStringLiteral("waveform"),
                                      {shapePicker(false),
                                       slider(tr("Level"), &S::oscALevel, "oscALevel", 0, 1, RiroDurevFormat::percent, 9)}));
    column_->addWidget(sidebarSection(
        tr("OSC B"), QStringLiteral("waveform"),
        {shapePicker(true), slider(tr("Level"), &S::oscBLevel, "oscBLevel", 0, 1, RiroDurevFormat::percent, 28),
         slider(tr("Semi"), &S::oscBSemitone, "oscBSemitone", -24, 24, RiroDurevFormat::signedWhole, 39)}));
    column_->addWidget(sidebarSection(
        tr("SUB"), QStringLiteral("waveform.badge.minus"),
        {slider(tr("Level"), &S::subLevel, "subLevel", 0, 1, RiroDurevFormat::percent, 29),
         sidebarStepper(tr("Octave"), "subOctave", intBinding(&S::subOctave), -2, 0)}));
    column_->addWidget(sidebarSection(
        tr("FILTER"), QStringLiteral("slider.horizontal.3"),
        {slider(tr("Cutoff"), &S::filterCutoff, "filterCutoff", 0, 1, RiroDurevFormat::percent, 2),
         slider(tr("Reso"), &S::filterResonance, "filterResonance", 0, 1, RiroDurevFormat::percent, 4),
         slider(tr("Env Amt"), &S::filterEnvAmount, "filterEnvAmount", 0, 1, RiroDurevFormat::percent, 33)}));
    column_->addWidget(sidebarSection(
        tr("AMP ENV"), QStringLiteral("waveform.path"),
        {slider(tr("Attack"), &S::ampAttack, "ampAttack", 0.001f, 2, RiroDurevFormat::time, 5),
         slider(tr("Decay"), &S::ampDecay, "ampDecay", 0.001f, 2, RiroDurevFormat::time, 6),
         slider(tr("Sustain"), &S::ampSustain, "ampSustain", 0, 1, RiroDurevFormat::percent, 7),
         slider(tr("Release"), &S::ampRelease, "ampRelease", 0.001f, 5, RiroDurevFormat::time, 8)}));
    column_->addWidget(sidebarSection(
        tr("FILTER ENV"), QStringLiteral("waveform.path.ecg"),
        {slider(tr("Attack"), &S::filterAttack, "filterAttack", 0.001f, 2, RiroDurevFormat::time, 36),
         slider(tr("Decay"), &S::filterDecay, "filterDecay", 0.001f, 2, RiroDurevFormat::time, 37),
         slider(tr("Sustain"), &S::filterSustain, "filterSustain", 0, 1, RiroDurevFormat::percent, 38),
         slider(tr("Release"), &S::filterRelease, "filterRelease", 0.001f, 5, RiroDurevFormat::time, 40)}));
    column_->addWidget(sidebarSection(
        tr("LFO"), QStringLiteral("repeat"),
        {slider(tr("Rate"), &S::lfoRate, "lfoRate", 0.01f, 20, RiroDurevFormat::hertz, 31),
         slider(tr("Depth"), &S::lfoDepth, "lfoDepth", 0, 1, RiroDurevFormat::percent, 32)}));
    column_->addWidget(sidebarSection(tr("GLIDE"), QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
                                      {slider(tr("Time"), &S::glideTime, "glideTime", 0, 1, RiroDurevFormat::glide, 41)}));
    column_->addStretch(1);
    area->setWidget(content);
    content->setAutoFillBackground(false); // the sidebar's own background shows through
    outer->addWidget(area);
}

RiroDurevSidebarView::~RiroDurevSidebarView()
{
    observers_.stop();
    if (subscription_ >= 0) panel_->unsubscribe(subscription_);
}

RiroDurevSidebarSnapshot RiroDurevSidebarView::read(const EngineState& s) const
{
    return {s.instrumentMode.kind == InstrumentMode::Case::synth, s.midiLastEventDesc.get(), s.midiActivityFlash.get()};
}

void RiroDurevSidebarView::apply(const RiroDurevSidebarSnapshot&, const RiroDurevSidebarSnapshot&) { refresh(); }

void RiroDurevSidebarView::showEvent(QShowEvent* e)
{
    appear();
    StateView::showEvent(e);
}

void RiroDurevSidebarView::hideEvent(QHideEvent* e)
{
    observers_.stop();
    if (subscription_ >= 0) panel_->unsubscribe(subscription_);
    subscription_ = -1;
    StateView::hideEvent(e);
}

void RiroDurevSidebarView::appear()
{
    if (observers_.running()) return;
    panel_->engineState = &state_;
    state_.riroDurevPanelState = panel_;
    for (Call c : pushCalls()) observers_.send(c);
    // The observers first, so the pickers show what a changed morph value rounds to.
    observers_.start();
    subscription_ = panel_->subscribe([this] { refresh(); });
    refresh();
}

void RiroDurevSidebarView::togglePower()
{
    if (state_.instrumentMode.kind != InstrumentMode::Case::synth) state_.activateRiroDurev();
    else state_.deactivateRiroDurev();
}

void RiroDurevSidebarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPanel());
}

// ---- refresh -----------------------------------------------------------------------------------

void RiroDurevSidebarView::onRefresh(QWidget* w, std::function<void()> f)
{
    f();
    refreshers_.push_back({w, std::move(f)});
}

void RiroDurevSidebarView::refresh()
{
    for (const auto& r : refreshers_)
        if (r.owner) r.run();
}

// ---- builders ------------------------------------------------------------------------------------

template <class T>
Binding<T> RiroDurevSidebarView::fieldBinding(T S::*field)
{
    S* s = panel_.get();
    return {[s, field] { return s->*field; },
            [s, field](const T& v) {
                s->*field = v;
                s->announce();
            }};
}

Binding<float> RiroDurevSidebarView::binding(float S::*field) { return fieldBinding(field); }
Binding<int64_t> RiroDurevSidebarView::intBinding(int64_t S::*field) { return fieldBinding(field); }

RiroDurevSidebarCard* RiroDurevSidebarView::sidebarSection(const QString& title, const QString& icon,
                                                           std::initializer_list<QWidget*> content)
{
    auto* card = new RiroDurevSidebarCard(title, icon, accent());
    card->setObjectName(QStringLiteral("card:") + title);
    for (QWidget* w : content) card->content()->addWidget(w);
    return card;
}

QWidget* RiroDurevSidebarView::sidebarSlider(const QString& label, const char* name, Binding<float> value, float lower,
                                             float upper, Format format)
{
    const QString id = QString::fromLatin1(name);
    auto* w = new QWidget;
    w->setObjectName(id + QStringLiteral("Row"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* line = new QWidget;
    auto* h = hbox(line, rowSpacing);
    auto* caption = new SidebarText(rowFont, [] { return ZelvarColors::textSecondary(); });
    caption->setText(label);
    auto* readout = new SidebarText(rowFont, [] { return ZelvarColors::textDisabled(); });
    readout->setObjectName(id + QStringLiteral("Value"));
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(caption);
    h->addStretch(1);
    h->addWidget(readout);
    v->addWidget(line);
    auto* s = new HorizontalSlider(label);
    s->setObjectName(id);
    s->setTint(accent());
    s->setFixedHeight(14);
    v->addWidget(s);
    connect(s, &HorizontalSlider::edited, this, [value, lower, upper](float position) {
        value.set(valueAt(position, lower, upper));
    });
    onRefresh(w, [value, s, readout, lower, upper, format] {
        const float now = value.get();
        s->setValue(positionOf(now, lower, upper));
        readout->setText(format(now));
    });
    return w;
}

QWidget* RiroDurevSidebarView::slider(const QString& label, float S::*field, const char* name, float lower, float upper,
                                      Format format, uint32_t learnId)
{
    QWidget* w = sidebarSlider(label, name, binding(field), lower, upper, format);
    MidiLearnable::mark(w, learnId);
    return w;
}

QWidget* RiroDurevSidebarView::sidebarStepper(const QString& label, const char* name, Binding<int64_t> value,
                                              int64_t lower, int64_t upper)
{
    const QString id = QString::fromLatin1(name);
    auto* w = new QWidget;
    w->setObjectName(id + QStringLiteral("Row"));
    auto* h = hbox(w, rowSpacing);
    auto* caption = new SidebarText(rowFont, [] { return ZelvarColors::textSecondary(); });
    caption->setText(label);
    auto* readout = new SidebarText(rowFont, [] { return ZelvarColors::textDisabled(); });
    readout->setObjectName(id + QStringLiteral("Value"));
    auto* arrows = new StepperArrows({ZelvarColors::textSecondary(), ZelvarColors::textPrimary()});
    arrows->setObjectName(id);
    h->addWidget(caption);
    h->addStretch(1);
    h->addWidget(readout);
    h->addWidget(arrows);
    connect(arrows, &StepperArrows::stepped, this, [value, lower, upper](int delta) {
        const int64_t now = value.get();
        const int64_t next = std::clamp<int64_t>(now + delta, lower, upper);
        if (next != now) value.set(next);
    });
    onRefresh(w, [value, arrows, readout, lower, upper] {
        const int64_t now = value.get();
        readout->setText(QString::asprintf("%lld", static_cast<long long>(now)));
        arrows->setLimits(now < upper, now > lower);
        arrows->setLook({ZelvarColors::textSecondary(), ZelvarColors::textPrimary()});
    });
    return w;
}

// ---- cards -------------------------------------------------------------------------------------

QWidget* RiroDurevSidebarView::statusCard()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(RiroDurevSidebarCard::spacing));
    auto* row = new QWidget;
    auto* h = hbox(row, rowSpacing);
    auto* status = new SidebarText(rowFont, [this] {
        return snapshot().synthActive ? ZelvarColors::playGreen() : ZelvarColors::textDisabled();
    });
    status->setObjectName(QStringLiteral("status"));
    RiroDurevButton::Look look;
    look.fontSize = 8;
    look.padding = {8, 3, 8, 3};
    look.radius = 3;
    look.face = [](bool on) {
        if (on) return RiroDurevButton::Face{withOpacity(ZelvarColors::playGreen(), 0.15), {}, ZelvarColors::playGreen()};
        return RiroDurevButton::Face{ZelvarColors::bgElevated(), {}, ZelvarColors::textSecondary()};
    };
    auto* power = new RiroDurevButton(tr("OFF"), look);
    power->setObjectName(QStringLiteral("power"));
    connect(power, &QAbstractButton::clicked, this, [this] { togglePower(); });
    h->addWidget(status);
    h->addStretch(1);
    h->addWidget(power);
    v->addWidget(row);
    auto* midi = new SidebarText(midiFont, [this] { return snapshot().midiFlash ? accent() : ZelvarColors::textDisabled(); });
    midi->setObjectName(QStringLiteral("midiLine"));
    v->addWidget(midi);
    onRefresh(w, [this, status, power, midi] {
        const RiroDurevSidebarSnapshot& now = snapshot();
        status->setText(now.synthActive ? tr("Active") : tr("Inactive"));
        power->setSelected(now.synthActive);
        power->setLabel(now.synthActive ? tr("ON") : tr("OFF"));
        midi->setVisible(now.midiEvent.has_value());
        if (now.midiEvent) midi->setText(QStringLiteral("MIDI: ") + QString::fromStdString(*now.midiEvent));
        midi->update();
        status->update();
    });
    return w;
}

QWidget* RiroDurevSidebarView::shapePicker(bool oscB)
{
    auto* row = new QWidget;
    row->setObjectName(oscB ? QStringLiteral("oscBShapePicker") : QStringLiteral("oscShapePicker"));
    auto* h = hbox(row, 2);
    RiroDurevButton::Look look;
    look.fontSize = 8;
    look.padding = {0, 3, 0, 3};
    look.radius = 3;
    look.stretch = true;
    look.face = [](bool on) {
        if (on) return RiroDurevButton::Face{withOpacity(accent(), 0.2), {}, accent()};
        return RiroDurevButton::Face{ZelvarColors::bgElevated(), {}, ZelvarColors::textSecondary()};
    };
    S* s = panel_.get();
    const auto add = [&](const char* raw, auto choose, auto current) {
        auto* b = new RiroDurevButton(QString::fromLatin1(raw).left(3), look);
        b->setObjectName(QString::fromLatin1(oscB ? "oscBShape:" : "oscShape:") + QString::fromLatin1(raw));
        connect(b, &QAbstractButton::clicked, this, choose);
        onRefresh(b, [b, current] { b->setSelected(current()); });
        h->addWidget(b, 1);
    };
    if (oscB) {
        for (S::OscShape c : panelenum::allCases<S::OscShape>())
            add(panelenum::rawValue(c),
                [s, c] {
                    s->oscBShape = c;
                    s->oscBMorph = RiroDurevObservers::shapeIndex(c);
                    s->announce();
                },
                [s, c] { return s->oscBShape == c; });
    } else {
        for (S::WaveformShape c : panelenum::allCases<S::WaveformShape>())
            add(panelenum::rawValue(c),
                [s, c] {
                    s->oscShape = c;
                    s->oscAMorph = RiroDurevObservers::shapeIndex(c);
                    s->announce();
                },
                [s, c] { return s->oscShape == c; });
    }
    MidiLearnable::mark(row, oscB ? 1 : 0);
    return row;
}

} // namespace zv
