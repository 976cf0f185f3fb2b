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

const QString kNoChannelReason = QStringLiteral("Select a track to shape its channel");
const QString kSendReason = QStringLiteral("The engine has two send buses: AUX 1 and AUX 2");
const QString kInputMissingReason = QStringLiteral("The engine opens one stereo input: channels 1-2 of the audio device");
const QString kOutputMissingReason = QStringLiteral("The engine plays every track to its stereo output");
const QString kTrackInsertsTip = QStringLiteral("Inserts of this track");
const QString kMasterInsertsTip = QStringLiteral("The insert chain plays on the whole mix");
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
    showChannel(current_);

    trackIndexBinding_.onChange(this, [this] { setTrackIndex(trackIndexBinding_.get()); });
}

QString ChannelStripView::noChannelReason() { return kNoChannelReason; }

void ChannelStripView::setAvailable(QWidget* control, bool available, const QString& reason)
{
    if (control->isEnabled() == available && (available || control->toolTip() == reason)) return;
    control->setEnabled(available);
    ZelvarEffects::tooltip(control, available ? QString() : reason);
}

template <class W>
W* ChannelStripView::channelControl(W* control)
{
    channelControls_.push_back(control);
    setAvailable(control, false, kNoChannelReason);
    return control;
}

std::vector<QWidget*> ChannelStripView::disabledControls() const
{
    std::vector<QWidget*> out;
    const auto add = [&](QWidget* w) {
        if (!w->isEnabled()) out.push_back(w);
    };
    for (QWidget* w : channelControls_) add(w);
    for (QWidget* w : inserts_) add(w);
    for (QWidget* w : neverAvailable_) add(w);
    return out;
}

SectionBox* ChannelStripView::switchedSection(const QString& title, ToggleButton*& on)
{
    auto* box = new SectionBox(this);
    QHBoxLayout* header = row(box->body());
    header->addWidget(sectionLabel(box, title));
    header->addStretch(1);
    on = channelControl(new ToggleButton(QStringLiteral("ON"), box));
    header->addWidget(on);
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
    const auto menu = [&](const QString& name, const std::vector<std::string>& options, bool (*available)(const std::string&),
                          const QString& missing) {
        QStringList items, absent;
        for (const std::string& o : options) {
            items << QString::fromStdString(o);
            if (!available(o)) absent << items.back();
        }
        QHBoxLayout* r = row(box->body());
        r->addWidget(text(box, name, 8, QFont::DemiBold, &ThemePalette::textDisabled, 28));
        auto* picker = channelControl(new MenuPicker(items, box));
        picker->setSelection(items.front());
        picker->setDisabledItems(absent, missing);
        picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        r->addWidget(picker, 1);
        return picker;
    };
    inputMenu_ = menu(QStringLiteral("IN"), EngineState::trackInputOptions(), &EngineState::trackInputAvailable,
                      kInputMissingReason);
    outputMenu_ = menu(QStringLiteral("OUT"), EngineState::trackOutputOptions(), &EngineState::trackOutputAvailable,
                       kOutputMissingReason);
    connect(inputMenu_, &MenuPicker::chosen, this, &ChannelStripView::chooseInput);
    connect(outputMenu_, &MenuPicker::chosen, this, &ChannelStripView::chooseOutput);
    return box;
}

QWidget* ChannelStripView::buildInputSection()
{
    auto* box = new SectionBox(this);
    QHBoxLayout* header = row(box->body());
    header->addWidget(sectionLabel(box, QStringLiteral("INPUT")));
    header->addStretch(1);
    phase_ = channelControl(new ToggleButton(QString::fromUtf8("\u00D8"), box));
    phase_->setFixedSize(28, 22);
    header->addWidget(phase_);
    connect(phase_, &QAbstractButton::clicked, this,
            [this] { editChannel([](TrackChannel& c) { c.phaseInverted = !c.phaseInverted; }); });

    const auto line = [&](QWidget* lead, const char* slider, HorizontalSlider*& s, StripText*& readout) {
        QHBoxLayout* r = row(box->body());
        r->addWidget(lead);
        s = channelControl(new HorizontalSlider(QString::fromLatin1(slider), box));
        s->setFixedHeight(18);
        r->addWidget(s, 1);
        readout = text(box, {}, 8, QFont::Medium, &ThemePalette::textSecondary, 52, Qt::AlignRight | Qt::AlignVCenter);
        r->addWidget(readout);
    };
    line(text(box, QStringLiteral("TRIM"), 8, QFont::DemiBold, &ThemePalette::textDisabled, 36), "Input Trim", trim_,
         trimReadout_);
    hpf_ = channelControl(new ToggleButton(QStringLiteral("HPF"), box));
    hpf_->setFixedWidth(36);
    line(hpf_, "HPF Frequency", hpfFreq_, hpfReadout_);
    connect(trim_, &HorizontalSlider::edited, this,
            [this](float p) { editFromPosition(p, [](TrackChannel& c, float v) { c.trim = 0.5f + 1.5f * v; }); });
    connect(hpf_, &QAbstractButton::clicked, this,
            [this] { editChannel([](TrackChannel& c) { c.hpfEnabled = !c.hpfEnabled; }); });
    connect(hpfFreq_, &HorizontalSlider::edited, this,
            [this](float p) { editFromPosition(p, [](TrackChannel& c, float v) { c.hpfPosition = v; }); });
    return box;
}

// ---- inserts ------------------------------------------------------------------------------

QWidget* ChannelStripView::buildInsertSection()
{
    auto* box = new SectionBox(this);
    box->body()->setSpacing(4);
    insertsTitle_ = sectionLabel(box, QStringLiteral("INSERTS"));
    ZelvarEffects::tooltip(insertsTitle_, trackIndex_ ? kTrackInsertsTip : kMasterInsertsTip);
    box->body()->addWidget(insertsTitle_);
    for (int i = 0; i < EngineState::kMasterInserts; ++i) {
        QHBoxLayout* r = row(box->body(), 0);
        r->addWidget(text(box, QString::number(i + 1), 8, QFont::Bold, &ThemePalette::textDisabled, 16));
        auto* slot = new InsertSlotView(state_, i, chainOwner(), box);
        slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        slot->setFixedHeight(22);
        // The slot's own chain: the one it showed when clicked.
        slot->onSelect = [this, slot, i](std::optional<std::string> name) { state_.chooseInsert(slot->owner(), i, name); };
        slot->onBypassToggle = [this, slot, i] { state_.toggleInsertBypass(slot->owner(), i); };
        inserts_[std::size_t(i)] = slot;
        r->addWidget(slot, 1);
    }
    return box;
}

// ---- equaliser ----------------------------------------------------------------------------

QWidget* ChannelStripView::buildEqSection()
{
    auto* box = switchedSection(QStringLiteral("EQ"), eqOn_);
    connect(eqOn_, &QAbstractButton::clicked, this,
            [this] { editChannel([](TrackChannel& c) { c.eqEnabled = !c.eqEnabled; }); });
    using Gain = float TrackChannel::*;
    struct Band {
        const char* name;
        const char* slider;
        Gain gain;
    };
    const Band bands[] = {{"LOW", "EQ Low Gain", &TrackChannel::eqLowGain},
                          {"MID", "EQ Mid Gain", &TrackChannel::eqMidGain},
                          {"HIGH", "EQ High Gain", &TrackChannel::eqHighGain}};
    for (std::size_t b = 0; b < 3; ++b) {
        auto* group = new QVBoxLayout;
        group->setSpacing(3);
        box->body()->addLayout(group);
        auto* r = new QHBoxLayout;
        group->addLayout(r);
        r->addWidget(text(box, QString::fromLatin1(bands[b].name), 7, QFont::DemiBold, &ThemePalette::textDisabled, 32));
        eqFreq_[b] = text(box, {}, 7, QFont::Medium, &ThemePalette::textSecondary, 50);
        r->addWidget(eqFreq_[b]);
        r->addStretch(1);
        eqGainReadout_[b] = text(box, {}, 7, QFont::Medium, &ThemePalette::textSecondary, 52, Qt::AlignRight | Qt::AlignVCenter);
        r->addWidget(eqGainReadout_[b]);
        auto* slider = channelControl(new HorizontalSlider(QString::fromLatin1(bands[b].slider), box));
        slider->setFixedHeight(14);
        group->addWidget(slider);
        eqGain_[b] = slider;
        const Gain gain = bands[b].gain;
        connect(slider, &HorizontalSlider::edited, this, [this, gain](float p) {
            editFromPosition(p, [gain](TrackChannel& c, float v) { c.*gain = v * 24 - 12; });
        });
    }
    eqCurve_ = new EqCurveView(box);
    eqCurve_->setFixedHeight(60);
    eqCurve_->setSettings(eq_);
    box->body()->addWidget(eqCurve_);
    return box;
}

// ---- tape and limiter ---------------------------------------------------------------------

namespace {

// A label, a slider and the value's read-out; the slider is the caller's to wire.
HorizontalSlider* valueRow(QWidget* box, QVBoxLayout* into, const char* label, int labelWidth, const char* slider,
                           StripText*& readout)
{
    QHBoxLayout* r = row(into);
    r->addWidget(text(box, QString::fromLatin1(label), 8, QFont::DemiBold, &ThemePalette::textDisabled, labelWidth));
    auto* s = new HorizontalSlider(QString::fromLatin1(slider), box);
    s->setFixedHeight(16);
    r->addWidget(s, 1);
    readout = text(box, {}, 8, QFont::Medium, &ThemePalette::textSecondary, 48, Qt::AlignRight | Qt::AlignVCenter);
    r->addWidget(readout);
    return s;
}

} // namespace

QWidget* ChannelStripView::buildTapeSection()
{
    auto* box = switchedSection(QStringLiteral("TAPE"), tapeOn_);
    connect(tapeOn_, &QAbstractButton::clicked, this,
            [this] { editChannel([](TrackChannel& c) { c.tapeEnabled = !c.tapeEnabled; }); });
    tapeDrive_ = channelControl(valueRow(box, box->body(), "DRIVE", 42, "Tape Drive", tapeDriveReadout_));
    connect(tapeDrive_, &HorizontalSlider::edited, this,
            [this](float p) { editFromPosition(p, [](TrackChannel& c, float v) { c.tapeDrive = v * 24; }); });

    QHBoxLayout* speed = row(box->body());
    speed->addWidget(text(box, QStringLiteral("SPEED"), 8, QFont::DemiBold, &ThemePalette::textDisabled, 42));
    SegmentButton::Look look;
    look.dimWhenIdle = true;
    look.cornerRadius = 3;
    int index = 0;
    for (const char* label : {"7.5", "15", "30"}) {
        auto* b = channelControl(new SegmentButton(QString::fromLatin1(label), look, box));
        b->setCheckable(true);
        b->setFixedHeight(20);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        speed->addWidget(b, 1);
        // The channel's speed decides which one is lit, also after a click on the lit one.
        connect(b, &QAbstractButton::clicked, this, [this, index] {
            editChannel([index](TrackChannel& c) { c.tapeSpeed = index; });
            showChannel(current_); // a click unchecks a lit button by itself
        });
        tapeSpeed_[std::size_t(index++)] = b;
    }
    speed->addWidget(text(box, QStringLiteral("IPS"), 7, QFont::Medium, &ThemePalette::textSecondary, 24,
                          Qt::AlignRight | Qt::AlignVCenter));

    QHBoxLayout* character = row(box->body(), 4);
    using Field = float TrackChannel::*;
    const std::pair<const char*, Field> columns[] = {{"BIAS", &TrackChannel::tapeBias},
                                                     {"WOW", &TrackChannel::tapeWow},
                                                     {"FLUT", &TrackChannel::tapeFlutter},
                                                     {"HARM", &TrackChannel::tapeHarmonic}};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(text(box, QString::fromLatin1(columns[i].first), 7, QFont::DemiBold, &ThemePalette::textDisabled, 0,
                            Qt::AlignCenter));
        auto* mini = channelControl(new VerticalFaderView(box));
        mini->setFixedSize(24, 40);
        col->addWidget(mini, 0, Qt::AlignHCenter);
        character->addLayout(col, 1);
        tapeCharacter_[i] = mini;
        const Field field = columns[i].second;
        connect(mini, &VerticalFaderView::edited, this,
                [this, field](float p) { editFromPosition(p, [field](TrackChannel& c, float v) { c.*field = v; }); });
    }
    return box;
}

QWidget* ChannelStripView::buildLimiterSection()
{
    auto* box = switchedSection(QStringLiteral("LIMITER"), limiterOn_);
    connect(limiterOn_, &QAbstractButton::clicked, this,
            [this] { editChannel([](TrackChannel& c) { c.limiterEnabled = !c.limiterEnabled; }); });
    ceiling_ = channelControl(valueRow(box, box->body(), "CEIL", 36, "Limiter Ceiling", ceilingReadout_));
    release_ = channelControl(valueRow(box, box->body(), "REL", 36, "Limiter Release", releaseReadout_));
    connect(ceiling_, &HorizontalSlider::edited, this, [this](float p) {
        editFromPosition(p, [](TrackChannel& c, float v) { c.limiterCeiling = v * 2.9f - 3; });
    });
    connect(release_, &HorizontalSlider::edited, this, [this](float p) {
        editFromPosition(p, [](TrackChannel& c, float v) { c.limiterRelease = 50 + v * 450; });
    });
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
        constexpr int kPreWidth = 32;
        if (i < kEngineSends) {
            auto* pre = channelControl(new ToggleButton(QStringLiteral("PRE"), box));
            pre->setFixedSize(kPreWidth, 16);
            r->addWidget(pre);
            channelControl(slider);
            sendPre_[std::size_t(i)] = pre;
            connect(slider, &HorizontalSlider::edited, this, [this, i](float v) { userSend(i, v); });
            connect(pre, &QAbstractButton::clicked, this, [this, i] {
                const auto c = trackIndex_ ? state_.trackChannel(*trackIndex_) : std::nullopt;
                if (c && state_.setTrackSendPreFader(*trackIndex_, i, !c->sendPreFader[std::size_t(i)])) reread();
            });
        } else {
            r->addSpacing(kPreWidth + r->spacing()); // lined up with the sends that have a PRE switch
            sendLevels_[std::size_t(i)] = 0;
            setAvailable(slider, false, kSendReason);
            neverAvailable_.push_back(slider);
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
    snap.inserts = s.insertsOf(trackIndex_);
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
        snap.channel = t.channel;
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
    showChannel(now);
    if (!isEditingName()) showName();
}

std::optional<uint32_t> ChannelStripView::chainOwner() const { return trackIndex_; }

void ChannelStripView::showChannel(const ChannelStripSnapshot& s)
{
    const bool has = s.channel.has_value();
    const TrackChannel c = s.channel.value_or(TrackChannel{});
    for (QWidget* w : channelControls_) setAvailable(w, has, kNoChannelReason);
    // Without a track the inserts are the master chain's; a track needs its timeline row.
    const bool insertsAct = !s.index || has;
    for (InsertSlotView* slot : inserts_) {
        slot->setOwner(chainOwner());
        setAvailable(slot, insertsAct, kNoChannelReason);
    }
    ZelvarEffects::tooltip(insertsTitle_, s.index ? kTrackInsertsTip : kMasterInsertsTip);

    inputMenu_->setSelection(QString::fromStdString(c.input));
    outputMenu_->setSelection(QString::fromStdString(c.output));
    phase_->setOn(c.phaseInverted);
    trim_->setValue((c.trim - 0.5f) / 1.5f);
    trimReadout_->setText(format("%.1f dB", 20.0 * std::log10(double(c.trim))));
    hpf_->setOn(c.hpfEnabled);
    hpfFreq_->setValue(c.hpfPosition);
    hpfReadout_->setText(format("%.0f Hz", c.hpfPosition * 480.0 + 20.0));

    eqOn_->setOn(c.eqEnabled);
    const float freqs[] = {c.eqLowFreq, c.eqMidFreq, c.eqHighFreq};
    const float gains[] = {c.eqLowGain, c.eqMidGain, c.eqHighGain};
    for (std::size_t b = 0; b < 3; ++b) {
        eqFreq_[b]->setText(QString::number(long(freqs[b])) + QStringLiteral(" Hz"));
        eqGain_[b]->setValue((gains[b] + 12) / 24);
        eqGainReadout_[b]->setText(format("%+.1f dB", gains[b]));
    }
    // The curve is what the track plays through: flat while the equaliser is off.
    eq_ = {c.eqLowFreq, c.eqEnabled ? c.eqLowGain : 0.0f, c.eqMidFreq, c.eqEnabled ? c.eqMidGain : 0.0f,
           c.eqMidQ,    c.eqHighFreq,                      c.eqEnabled ? c.eqHighGain : 0.0f};
    eqCurve_->setSettings(eq_);

    tapeOn_->setOn(c.tapeEnabled);
    tapeDrive_->setValue(c.tapeDrive / 24);
    tapeDriveReadout_->setText(format("%.1f dB", c.tapeDrive));
    for (int i = 0; i < 3; ++i) tapeSpeed_[std::size_t(i)]->setChecked(c.tapeSpeed == i);
    const float character[] = {c.tapeBias, c.tapeWow, c.tapeFlutter, c.tapeHarmonic};
    for (std::size_t i = 0; i < 4; ++i) tapeCharacter_[i]->setValue(character[i]);

    limiterOn_->setOn(c.limiterEnabled);
    ceiling_->setValue((c.limiterCeiling + 3) / 2.9f);
    ceilingReadout_->setText(format("%.1f dB", c.limiterCeiling));
    release_->setValue((c.limiterRelease - 50) / 450);
    releaseReadout_->setText(format("%.0f ms", c.limiterRelease));

    for (std::size_t b = 0; b < std::size_t(kEngineSends); ++b) sendPre_[b]->setOn(c.sendPreFader[b]);
}

void ChannelStripView::editChannel(const std::function<void(TrackChannel&)>& change)
{
    if (!trackIndex_) return;
    auto c = state_.trackChannel(*trackIndex_);
    if (!c) return;
    change(*c);
    if (state_.setTrackChannel(*trackIndex_, *c)) reread();
}

void ChannelStripView::editFromPosition(float position, const std::function<void(TrackChannel&, float)>& set)
{
    if (!std::isfinite(position)) return;
    const float p = std::clamp(position, 0.0f, 1.0f);
    editChannel([&](TrackChannel& c) { set(c, p); });
}

void ChannelStripView::chooseInput(const QString& input)
{
    // The menu lists the engine's missing inputs disabled; a choice of one changes nothing.
    const std::string name = input.toStdString();
    if (!EngineState::trackInputAvailable(name)) return;
    editChannel([&](TrackChannel& c) { c.input = name; });
}

void ChannelStripView::chooseOutput(const QString& output)
{
    const std::string name = output.toStdString();
    if (!EngineState::trackOutputAvailable(name)) return;
    editChannel([&](TrackChannel& c) { c.output = name; });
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
