#include "views/mixer/channelstrip/ChannelStripView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "views/controls/GainText.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/PanText.h"
#include "views/controls/SegmentButton.h"
#include "views/controls/ToggleButton.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/InsertSlotView.h"
#include "views/mixer/StripText.h"
#include "views/mixer/channelstrip/DbScale.h"
#include "views/mixer/channelstrip/SectionBox.h"
#include "views/theme/InsetWell.h"
#include "views/theme/PanelHeader.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QString format(const char* pattern, double v)
{
    char text[48];
    std::snprintf(text, sizeof text, pattern, v);
    return QString::fromLatin1(text);
}

StripText* text(QWidget* parent, const QString& s, qreal size, QFont::Weight weight, ColorRef color, int width = 0,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, qreal tracking = 0)
{
    auto* t = new StripText(ZelvarFonts::themed(size, weight, tracking), color, parent);
    t->setText(s);
    t->setAlignment(align);
    // Its height is the text's, never squeezed by a short panel.
    t->setSizePolicy(width > 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (width > 0) t->setFixedWidth(width);
    return t;
}

// The title line every section begins with.
StripText* sectionLabel(QWidget* parent, const QString& title)
{
    return text(parent, title, 8, QFont::DemiBold, ColorRef(&ThemePalette::accentPrimary, 0.7), 0,
                Qt::AlignLeft | Qt::AlignVCenter, 1);
}

QHBoxLayout* row(QVBoxLayout* into, int spacing = 6)
{
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    into->addLayout(r);
    return r;
}

const QString kRoutingReason = QStringLiteral("Input and output routing is not available yet");
const QString kInputReason = QStringLiteral("The channel input stage is not available yet");
const QString kEqReason = QStringLiteral("The channel equaliser is not available yet");
const QString kTapeReason = QStringLiteral("The tape machine is not available yet");
const QString kLimiterReason = QStringLiteral("The channel limiter is not available yet");
const QString kSendReason = QStringLiteral("The engine has two send buses: AUX 1 and AUX 2");
const QString kArmReason = QStringLiteral("Record arm is available for the timeline's tracks");

} // namespace

ChannelStripView::ChannelStripView(EngineState& s, Binding<std::optional<uint32_t>> trackIndex, QWidget* parent)
    : StateView(s, parent), trackIndexBinding_(std::move(trackIndex)), trackIndex_(trackIndexBinding_.get())
{
    setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeader());

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(buildNameSection());
    column->addWidget(buildTransportRow());
    for (QWidget* section : {buildRoutingSection(), buildInputSection(), buildInsertSection(), buildEqSection(),
                             buildTapeSection(), buildLimiterSection(), buildSendSection(), buildLevelSection(),
                             buildPanSection()})
        column->addWidget(section);
    column->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false); // the panel paints the background
    outer->addWidget(scroll_, 1);

    trackIndexBinding_.onChange(this, [this] { setTrackIndex(trackIndexBinding_.get()); });
}

void ChannelStripView::unavailable(QWidget* control, const QString& reason)
{
    control->setEnabled(false);
    ZelvarEffects::tooltip(control, reason);
    disabled_.push_back(control);
}

SectionBox* ChannelStripView::switchedSection(const QString& title, const QString& reason)
{
    auto* box = new SectionBox(this);
    QHBoxLayout* header = row(box->body());
    header->addWidget(sectionLabel(box, title));
    header->addStretch(1);
    auto* on = new ToggleButton(QStringLiteral("ON"), box);
    header->addWidget(on);
    unavailable(on, reason);
    return box;
}

// ---- frame ----------------------------------------------------------------------------------

QWidget* ChannelStripView::buildHeader()
{
    auto* header = new PanelHeader(this);
    auto* r = new QHBoxLayout(header);
    r->setContentsMargins(10, 6, 10, 6);
    auto* title = text(header, QStringLiteral("CHANNEL STRIP"), 9, QFont::DemiBold, &ThemePalette::accentPrimary, 0,
                       Qt::AlignLeft | Qt::AlignVCenter, 1.5);
    title->setGlow(0.2, 6);
    r->addWidget(title);
    r->addStretch(1);
    return header;
}

QWidget* ChannelStripView::buildNameSection()
{
    auto* box = new SectionBox(this);
    nameStack_ = new QStackedWidget(box);
    nameLabel_ = text(nameStack_, {}, 14, QFont::Bold, &ThemePalette::textPrimary, 0, Qt::AlignCenter, 1);
    nameLabel_->setMinimumHeight(26);
    nameLabel_->installEventFilter(this);
    ZelvarEffects::tooltip(nameLabel_, QStringLiteral("Double-click to rename"));
    nameEdit_ = new QLineEdit(nameStack_);
    nameEdit_->setPlaceholderText(QStringLiteral("Track Name"));
    nameEdit_->setAlignment(Qt::AlignCenter);
    nameEdit_->setFont(ZelvarFonts::themed(14, QFont::Bold));
    nameEdit_->setMaxLength(128);
    connect(nameEdit_, &QLineEdit::returnPressed, this, &ChannelStripView::commitNameEdit);
    nameStack_->addWidget(nameLabel_);
    nameStack_->addWidget(nameEdit_);
    nameStack_->setFixedHeight(30);
    box->body()->addWidget(nameStack_);
    showName();
    return box;
}

QWidget* ChannelStripView::buildTransportRow()
{
    auto* w = new QWidget(this);
    auto* r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(6);
    mute_ = new MuteSoloButton(QStringLiteral("M"), &ThemePalette::muteActive, Qt::white, w);
    solo_ = new MuteSoloButton(QStringLiteral("S"), &ThemePalette::soloActive, Qt::black, w);
    arm_ = new MuteSoloButton(QStringLiteral("R"), &ThemePalette::recordRed, Qt::white, w);
    for (MuteSoloButton* b : {mute_, solo_, arm_}) {
        // The three share the row.
        b->setMinimumWidth(24);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        b->setFixedHeight(28);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        r->addWidget(b, 1);
    }
    connect(mute_, &QAbstractButton::clicked, this, [this] {
        if (trackIndex_) state_.setTrackMute(*trackIndex_, !isMuted());
    });
    // The button shows the engine's flag: a refused solo leaves it unlit.
    connect(solo_, &QAbstractButton::clicked, this, [this] {
        if (trackIndex_) state_.setTrackSolo(*trackIndex_, !isSoloed());
    });
    connect(arm_, &QAbstractButton::clicked, this, [this] {
        if (!trackIndex_) {
            localArmed_ = !localArmed_;
            arm_->setActive(localArmed_);
        } else if (current_.hasRow) {
            state_.setArrangementTrackRecordArmed(*trackIndex_, !isRecordArmed());
        }
    });
    return w;
}

// ---- routing and input ----------------------------------------------------------------------

QWidget* ChannelStripView::buildRoutingSection()
{
    auto* box = new SectionBox(this);
    box->body()->addWidget(sectionLabel(box, QStringLiteral("ROUTING")));
    const QStringList inputs{"Input 1-2", "Input 3-4", "Input 5-6", "Input 7-8", "Bus 1", "Bus 2", "None"};
    const QStringList outputs{"Stereo Out", "Bus 1", "Bus 2", "Bus 3", "Headphones", "None"};
    for (const auto& [name, items] : {std::pair{QStringLiteral("IN"), inputs}, std::pair{QStringLiteral("OUT"), outputs}}) {
        QHBoxLayout* r = row(box->body());
        r->addWidget(text(box, name, 8, QFont::DemiBold, &ThemePalette::textDisabled, 28));
        auto* menu = new MenuPicker(items, box);
        menu->setSelection(items.front());
        menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        r->addWidget(menu, 1);
        unavailable(menu, kRoutingReason);
    }
    return box;
}

QWidget* ChannelStripView::buildInputSection()
{
    auto* box = new SectionBox(this);
    QHBoxLayout* header = row(box->body());
    header->addWidget(sectionLabel(box, QStringLiteral("INPUT")));
    header->addStretch(1);
    auto* phase = new ToggleButton(QString::fromUtf8("\u00D8"), box);
    phase->setFixedSize(28, 22);
    header->addWidget(phase);
    unavailable(phase, kInputReason);

    const float trim = 1.0f, hpf = 0.1f;
    struct Line {
        const char* label;
        const char* slider;
        float position;
        QString readout;
    };
    const Line lines[] = {{"TRIM", "Input Trim", (trim - 0.5f) / 1.5f, format("%.1f dB", 20.0 * std::log10(trim))},
                          {"HPF", "HPF Frequency", hpf, format("%.0f Hz", hpf * 480.0 + 20.0)}};
    for (const Line& l : lines) {
        QHBoxLayout* r = row(box->body());
        QWidget* lead = nullptr;
        if (std::string_view(l.label) == "HPF") {
            auto* toggle = new ToggleButton(QStringLiteral("HPF"), box);
            toggle->setFixedWidth(36);
            unavailable(toggle, kInputReason);
            lead = toggle;
        } else {
            lead = text(box, QString::fromLatin1(l.label), 8, QFont::DemiBold, &ThemePalette::textDisabled, 36);
        }
        r->addWidget(lead);
        auto* slider = new HorizontalSlider(QString::fromLatin1(l.slider), box);
        slider->setFixedHeight(18);
        slider->setValue(l.position);
        r->addWidget(slider, 1);
        unavailable(slider, kInputReason);
        r->addWidget(text(box, l.readout, 8, QFont::Medium, &ThemePalette::textSecondary, 52,
                          Qt::AlignRight | Qt::AlignVCenter));
    }
    return box;
}

// ---- inserts ------------------------------------------------------------------------------

QWidget* ChannelStripView::buildInsertSection()
{
    auto* box = new SectionBox(this);
    box->body()->setSpacing(4);
    auto* title = sectionLabel(box, QStringLiteral("INSERTS"));
    ZelvarEffects::tooltip(title, QStringLiteral("The insert chain plays on the whole mix"));
    box->body()->addWidget(title);
    for (int i = 0; i < EngineState::kMasterInserts; ++i) {
        QHBoxLayout* r = row(box->body(), 0);
        r->addWidget(text(box, QString::number(i + 1), 8, QFont::Bold, &ThemePalette::textDisabled, 16));
        auto* slot = new InsertSlotView(state_, i, true, box);
        slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        slot->setFixedHeight(22);
        slot->onSelect = [this, i](std::optional<std::string> name) { state_.chooseMasterInsert(i, name); };
        slot->onBypassToggle = [this, i] { state_.toggleMasterInsertBypass(i); };
        inserts_[std::size_t(i)] = slot;
        r->addWidget(slot, 1);
    }
    return box;
}

// ---- equaliser ----------------------------------------------------------------------------

QWidget* ChannelStripView::buildEqSection()
{
    auto* box = switchedSection(QStringLiteral("EQ"), kEqReason);
    struct Band {
        const char* name;
        float freq, gain;
        const char* slider;
    };
    const Band bands[] = {{"LOW", eq_.lowFreq, eq_.lowGain, "EQ Low Gain"},
                          {"MID", eq_.midFreq, eq_.midGain, "EQ Mid Gain"},
                          {"HIGH", eq_.highFreq, eq_.highGain, "EQ High Gain"}};
    for (const Band& b : bands) {
        auto* group = new QVBoxLayout;
        group->setSpacing(3);
        box->body()->addLayout(group);
        auto* r = new QHBoxLayout;
        group->addLayout(r);
        r->addWidget(text(box, QString::fromLatin1(b.name), 7, QFont::DemiBold, &ThemePalette::textDisabled, 32));
        r->addWidget(text(box, QString::number(long(b.freq)) + QStringLiteral(" Hz"), 7, QFont::Medium,
                          &ThemePalette::textSecondary, 50));
        r->addStretch(1);
        r->addWidget(text(box, format("%+.1f dB", b.gain), 7, QFont::Medium, &ThemePalette::textSecondary, 52,
                          Qt::AlignRight | Qt::AlignVCenter));
        auto* slider = new HorizontalSlider(QString::fromLatin1(b.slider), box);
        slider->setFixedHeight(14);
        slider->setValue((b.gain + 12) / 24);
        group->addWidget(slider);
        unavailable(slider, kEqReason);
    }
    eqCurve_ = new EqCurveView(box);
    eqCurve_->setFixedHeight(60);
    eqCurve_->setSettings(eq_);
    box->body()->addWidget(eqCurve_);
    return box;
}

// ---- tape and limiter ---------------------------------------------------------------------

namespace {

// A label, a slider at `position` and the value's read-out; the slider is the caller's to wire.
HorizontalSlider* valueRow(QWidget* box, QVBoxLayout* into, const char* label, int labelWidth, const char* slider,
                           float position, const QString& readout)
{
    QHBoxLayout* r = row(into);
    r->addWidget(text(box, QString::fromLatin1(label), 8, QFont::DemiBold, &ThemePalette::textDisabled, labelWidth));
    auto* s = new HorizontalSlider(QString::fromLatin1(slider), box);
    s->setFixedHeight(16);
    s->setValue(position);
    r->addWidget(s, 1);
    r->addWidget(text(box, readout, 8, QFont::Medium, &ThemePalette::textSecondary, 48, Qt::AlignRight | Qt::AlignVCenter));
    return s;
}

} // namespace

QWidget* ChannelStripView::buildTapeSection()
{
    auto* box = switchedSection(QStringLiteral("TAPE"), kTapeReason);
    const float drive = 0;
    unavailable(valueRow(box, box->body(), "DRIVE", 42, "Tape Drive", drive / 24, format("%.1f dB", drive)), kTapeReason);

    QHBoxLayout* speed = row(box->body());
    speed->addWidget(text(box, QStringLiteral("SPEED"), 8, QFont::DemiBold, &ThemePalette::textDisabled, 42));
    SegmentButton::Look look;
    look.dimWhenIdle = true;
    look.cornerRadius = 3;
    int index = 0;
    for (const char* label : {"7.5", "15", "30"}) {
        auto* b = new SegmentButton(QString::fromLatin1(label), look, box);
        b->setCheckable(true);
        b->setChecked(index++ == 1);
        b->setFixedHeight(20);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        speed->addWidget(b, 1);
        unavailable(b, kTapeReason);
    }
    speed->addWidget(text(box, QStringLiteral("IPS"), 7, QFont::Medium, &ThemePalette::textSecondary, 24,
                          Qt::AlignRight | Qt::AlignVCenter));

    QHBoxLayout* character = row(box->body(), 4);
    const std::pair<const char*, float> columns[] = {{"BIAS", 0.5f}, {"WOW", 0.0f}, {"FLUT", 0.0f}, {"HARM", 0.5f}};
    for (const auto& [label, value] : columns) {
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(text(box, QString::fromLatin1(label), 7, QFont::DemiBold, &ThemePalette::textDisabled, 0, Qt::AlignCenter));
        auto* mini = new VerticalFaderView(box);
        mini->setFixedSize(24, 40);
        mini->setValue(value);
        col->addWidget(mini, 0, Qt::AlignHCenter);
        unavailable(mini, kTapeReason);
        character->addLayout(col, 1);
    }
    return box;
}

QWidget* ChannelStripView::buildLimiterSection()
{
    auto* box = switchedSection(QStringLiteral("LIMITER"), kLimiterReason);
    const float ceiling = -0.3f, release = 100.0f;
    unavailable(valueRow(box, box->body(), "CEIL", 36, "Limiter Ceiling", (ceiling + 3) / 2.9f, format("%.1f dB", ceiling)),
                kLimiterReason);
    unavailable(valueRow(box, box->body(), "REL", 36, "Limiter Release", (release - 50) / 450, format("%.0f ms", release)),
                kLimiterReason);
    return box;
}

// ---- sends --------------------------------------------------------------------------------

QWidget* ChannelStripView::buildSendSection()
{
    auto* box = new SectionBox(this);
    box->body()->setSpacing(4);
    box->body()->addWidget(sectionLabel(box, QStringLiteral("SENDS")));
    for (int i = 0; i < kSends; ++i) {
        QHBoxLayout* r = row(box->body());
        r->addWidget(text(box, QStringLiteral("AUX %1").arg(i + 1), 8, QFont::DemiBold, &ThemePalette::textDisabled, 36));
        auto* slider = new HorizontalSlider(QStringLiteral("Send %1").arg(i + 1), box);
        slider->setFixedHeight(14);
        r->addWidget(slider, 1);
        auto* readout = text(box, {}, 8, QFont::Medium, &ThemePalette::textSecondary, 46, Qt::AlignRight | Qt::AlignVCenter);
        r->addWidget(readout);
        sends_[std::size_t(i)] = slider;
        sendReadouts_[std::size_t(i)] = readout;
        if (i < kEngineSends) {
            connect(slider, &HorizontalSlider::edited, this, [this, i](float v) { userSend(i, v); });
        } else {
            sendLevels_[std::size_t(i)] = 0;
            unavailable(slider, kSendReason);
        }
        showSend(i);
    }
    return box;
}

// ---- level and pan ------------------------------------------------------------------------

QWidget* ChannelStripView::buildLevelSection()
{
    auto* box = new SectionBox(this);
    box->body()->setSpacing(4);
    box->body()->addWidget(sectionLabel(box, QStringLiteral("LEVEL")));
    auto* area = new QWidget(box);
    area->setFixedHeight(200);
    auto* r = new QHBoxLayout(area);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    auto* scale = new DbScale(area);
    scale->setFixedWidth(30);
    r->addWidget(scale);
    auto* meters = new QHBoxLayout;
    meters->setSpacing(2);
    peakMeter_ = new VerticalMeterView(area);
    rmsMeter_ = new VerticalMeterView(area);
    for (VerticalMeterView* m : {peakMeter_, rmsMeter_}) {
        m->setFixedWidth(9);
        meters->addWidget(m);
    }
    r->addLayout(meters);
    faderView_ = new VerticalFaderView(area);
    faderView_->setFixedWidth(50);
    r->addWidget(faderView_);
    r->addStretch(1);
    box->body()->addWidget(area);
    connect(faderView_, &VerticalFaderView::edited, this, [this](float v) { userFader(v); });

    auto* well = new InsetWell(InsetWell::Kind::lcd, 3, box);
    well->setFill(ColorRef(&ThemePalette::bgInset));
    auto* wl = new QVBoxLayout(well);
    wl->setContentsMargins(0, 4, 0, 4);
    levelReadout_ = text(well, {}, 11, QFont::DemiBold, &ThemePalette::accentPrimary, 0, Qt::AlignCenter);
    wl->addWidget(levelReadout_);
    box->body()->addWidget(well);
    showFader();
    return box;
}

QWidget* ChannelStripView::buildPanSection()
{
    auto* box = new SectionBox(this);
    box->body()->setSpacing(4);
    box->body()->addWidget(sectionLabel(box, QStringLiteral("PAN")), 0, Qt::AlignHCenter);
    QHBoxLayout* r = row(box->body(), 12);
    r->addStretch(1);
    r->addWidget(text(box, QStringLiteral("L"), 9, QFont::DemiBold, &ThemePalette::textDisabled, 0, Qt::AlignCenter));
    panKnob_ = new PanKnobView(box);
    panKnob_->setFixedSize(48, 48);
    panKnob_->setTrackAngles(-135, 135);
    panKnob_->installEventFilter(this);
    ZelvarEffects::tooltip(panKnob_, QStringLiteral("Drag sideways to pan; double-click to centre"));
    r->addWidget(panKnob_);
    r->addWidget(text(box, QStringLiteral("R"), 9, QFont::DemiBold, &ThemePalette::textDisabled, 0, Qt::AlignCenter));
    r->addStretch(1);
    panReadout_ = text(box, {}, 9, QFont::Medium, &ThemePalette::textSecondary, 0, Qt::AlignCenter);
    box->body()->addWidget(panReadout_);
    connect(panKnob_, &PanKnobView::edited, this, [this](float p) { userPan(p); });
    showPan();
    return box;
}

// ---- engine ---------------------------------------------------------------------------------

std::optional<TrackState> ChannelStripView::findTrack(const std::vector<TrackState>& tracks, std::optional<uint32_t> index)
{
    if (!index) return std::nullopt;
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const TrackState& t) { return t.index == *index; });
    if (it == tracks.end()) return std::nullopt;
    return *it;
}

ChannelStripSnapshot ChannelStripView::read(const EngineState& s) const
{
    ChannelStripSnapshot snap;
    snap.index = trackIndex_;
    snap.inserts = s.masterInserts.get();
    if (!trackIndex_) return snap;
    snap.track = findTrack(s.tracks.get(), trackIndex_);
    const auto& rows = s.arrangement.get();
    if (*trackIndex_ < rows.size()) {
        const ArrangementTrack& t = rows[*trackIndex_];
        snap.hasRow = true;
        snap.rowName = t.name;
        snap.rowVolume = t.volume;
        snap.rowPan = t.pan;
        snap.rowMuted = t.muted;
        snap.rowSoloed = t.soloed;
        snap.rowArmed = t.recordArmed;
    }
    for (int b = 0; b < kEngineSends; ++b) snap.sends[std::size_t(b)] = s.trackSendLevel(*trackIndex_, b);
    return snap;
}

std::optional<float> ChannelStripView::engineGain(const ChannelStripSnapshot& s) const
{
    if (s.track) return s.track->gain;
    if (s.hasRow) return s.rowVolume;
    return std::nullopt;
}

std::optional<float> ChannelStripView::enginePan(const ChannelStripSnapshot& s) const
{
    if (s.track) return s.track->pan;
    if (s.hasRow) return s.rowPan;
    return std::nullopt;
}

void ChannelStripView::apply(const ChannelStripSnapshot& now, const ChannelStripSnapshot& was)
{
    current_ = now;
    // The engine's values move the fader and the knob when they differ by more than 0.01 (or
    // at once for a track just shown); those moves are not sent back.
    if (const auto g = engineGain(now); g && fader_.follow(*g)) showFader();
    if (const auto p = enginePan(now); p && pan_.follow(*p)) showPan();
    if (now.index && (now.sends != was.sends || now.index != was.index)) {
        for (int b = 0; b < kEngineSends; ++b) {
            sendLevels_[std::size_t(b)] = now.sends[std::size_t(b)];
            showSend(b);
        }
    }
    mute_->setActive(isMuted());
    solo_->setActive(isSoloed());
    arm_->setActive(isRecordArmed());
    // Record arm needs a timeline track; without a track index the strip's own flag toggles.
    if (const bool armable = !now.index || now.hasRow; armable != arm_->isEnabled()) {
        arm_->setEnabled(armable);
        ZelvarEffects::tooltip(arm_, armable ? QString() : kArmReason);
    }
    peakMeter_->setLevel(now.track ? now.track->peak : 0.0f);
    rmsMeter_->setLevel(now.track ? now.track->rms : 0.0f);
    for (int i = 0; i < EngineState::kMasterInserts; ++i) {
        const auto m = std::size_t(i) < now.inserts.size() ? now.inserts[std::size_t(i)] : EngineState::MasterInsert{};
        inserts_[std::size_t(i)]->setEffect(m.effect, m.bypassed);
    }
    if (!isEditingName()) showName();
}

void ChannelStripView::showEvent(QShowEvent* e)
{
    // Coming on screen reads the track's gain and pan afresh.
    fader_ = strip::FaderFollower(fader_.value());
    pan_ = strip::FaderFollower(pan_.value());
    StateView::showEvent(e);
}

void ChannelStripView::setTrackIndex(std::optional<uint32_t> index)
{
    if (index == trackIndex_) return;
    trackIndex_ = index;
    fader_ = strip::FaderFollower(fader_.value());
    pan_ = strip::FaderFollower(pan_.value());
    if (isEditingName()) nameStack_->setCurrentWidget(nameLabel_);
    reread();
}

void ChannelStripView::reread()
{
    const ChannelStripSnapshot now = read(state_);
    const ChannelStripSnapshot was = current_;
    apply(now, was);
}

bool ChannelStripView::isMuted() const
{
    const auto& s = current_;
    if (!trackIndex_) return false;
    return s.track ? s.track->bypass : s.rowMuted;
}

bool ChannelStripView::isSoloed() const
{
    const auto& s = current_;
    if (!trackIndex_) return false;
    return s.track ? s.track->solo : s.rowSoloed;
}

bool ChannelStripView::isRecordArmed() const
{
    if (!trackIndex_) return localArmed_;
    return current_.hasRow && current_.rowArmed;
}

void ChannelStripView::showFader()
{
    faderView_->setValue(fader_.value());
    levelReadout_->setText(linearToDb(fader_.value()));
}

void ChannelStripView::showPan()
{
    panKnob_->setPan(pan_.value());
    panReadout_->setText(panText(pan_.value()));
}

void ChannelStripView::showSend(int send)
{
    const float v = sendLevels_[std::size_t(send)];
    sends_[std::size_t(send)]->setValue(v);
    sendReadouts_[std::size_t(send)]->setText(linearToDb(v));
}

void ChannelStripView::userFader(float v)
{
    if (!std::isfinite(v) || !fader_.drag(std::clamp(v, 0.0f, 1.0f))) return;
    showFader();
    if (trackIndex_) state_.setTrackGain(*trackIndex_, fader_.value());
}

void ChannelStripView::userPan(float p)
{
    if (!std::isfinite(p) || !pan_.drag(std::clamp(p, -1.0f, 1.0f))) return;
    showPan();
    if (trackIndex_) state_.setTrackPan(*trackIndex_, pan_.value());
}

void ChannelStripView::userSend(int send, float v)
{
    if (send < 0 || send >= kEngineSends || !std::isfinite(v)) return;
    sendLevels_[std::size_t(send)] = std::clamp(v, 0.0f, 1.0f);
    showSend(send);
    if (trackIndex_) state_.setTrackSend(*trackIndex_, send, sendLevels_[std::size_t(send)]);
}

// ---- name -----------------------------------------------------------------------------------

QString ChannelStripView::trackName() const
{
    if (trackIndex_ && current_.index == trackIndex_ && current_.hasRow) return QString::fromStdString(current_.rowName);
    return trackName_;
}

bool ChannelStripView::isEditingName() const { return nameStack_ && nameStack_->currentWidget() == nameEdit_; }

void ChannelStripView::showName() { nameLabel_->setText(trackName().toUpper()); }

void ChannelStripView::beginNameEdit()
{
    nameEdit_->setText(trackName());
    nameStack_->setCurrentWidget(nameEdit_);
    nameEdit_->setFocus();
    nameEdit_->selectAll();
}

void ChannelStripView::commitNameEdit()
{
    if (!isEditingName()) return;
    const QString name = nameEdit_->text().trimmed();
    if (!name.isEmpty()) {
        // A timeline track keeps its name in the project; otherwise the strip keeps it.
        if (trackIndex_ && current_.hasRow) state_.renameArrangementTrack(*trackIndex_, name.toStdString());
        else trackName_ = name;
    }
    nameStack_->setCurrentWidget(nameLabel_);
    reread();
    showName();
}

void ChannelStripView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPanel());
}

bool ChannelStripView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == nameLabel_) {
            beginNameEdit();
            return true;
        }
        if (watched == panKnob_) {
            userPan(0.0f);
            return true;
        }
    }
    return StateView::eventFilter(watched, event);
}

} // namespace zv
