#include "views/instruments/drums/DrumTransportStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "state/DrumMachineState.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/MidiLearnable.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

const std::array<DrumTransportStrip::RandomChoice, 3> DrumTransportStrip::randomChoices{{
    {"Low (30%)", 0.3, 60, 100},
    {"Medium (50%)", 0.5, 70, 110},
    {"High (70%)", 0.7, 80, 120},
}};

namespace {

QLabel* caption(const QString& text, qreal size, QFont::Weight weight, ThemeColor color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ZelvarFonts::themed(size, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, ZelvarColors::of(color));
    l->setPalette(pal);
    return l;
}

RaisedButton* key(const QString& text, QSize size, ColorRef active, QWidget* parent)
{
    auto* b = new RaisedButton(text, parent);
    b->setLabelFont(ZelvarFonts::themed(8, QFont::DemiBold));
    b->setForeground(&ThemePalette::textPrimary);
    b->setActiveColor(active);
    b->setCornerRadius(3);
    b->setFixedSize(size);
    return b;
}

QSlider* miniSlider(int lo, int hi, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(lo, hi);
    s->setMaximumWidth(50);
    s->setFixedHeight(14);
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

} // namespace

DrumTransportStrip::DrumTransportStrip(DrumMachineState& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(12, 6, 12, 6);
    rows->setSpacing(6);

    auto* control = new QHBoxLayout;
    control->setSpacing(10);
    play_ = new RaisedButton("PLAY", this);
    play_->setLabelFont(ZelvarFonts::themed(10, QFont::Bold, 1));
    play_->setForeground(&ThemePalette::textPrimary);
    play_->setActiveForeground(ColorRef(Qt::black));
    play_->setActiveColor(&ThemePalette::playGreen);
    play_->setCornerRadius(4);
    play_->setFixedSize(52, 24);
    MidiLearnable::mark(play_, 6000);
    connect(play_, &RaisedButton::clicked, this, [this] { dm_.togglePlayback(); });
    control->addWidget(play_);

    auto* bpm = new QWidget(this);
    bpm->setObjectName("drumTempoLcd");
    bpm->setFixedWidth(38);
    auto* bpmRows = new QVBoxLayout(bpm);
    bpmRows->setContentsMargins(4, 2, 2, 2);
    bpmRows->setSpacing(2);
    bpmRows->addWidget(caption("BPM", 8, QFont::Medium, &ThemePalette::textSecondary, bpm));
    tempoText_ = caption("120", 12, QFont::Bold, &ThemePalette::lcdText, bpm);
    bpmRows->addWidget(tempoText_);
    bpm->setAutoFillBackground(true);
    {
        QPalette pal = bpm->palette();
        pal.setColor(QPalette::Window, ZelvarColors::lcdBg());
        bpm->setPalette(pal);
    }
    control->addWidget(bpm);

    tempo_ = miniSlider(40, 300, this);
    MidiLearnable::mark(tempo_, 6001);
    connect(tempo_, &QSlider::valueChanged, this, [this](int v) {
        if (double(v) != dm_.tempo()) dm_.setTempo(v);
    });
    control->addWidget(tempo_);

    auto* swingGroup = new QWidget(this);
    MidiLearnable::mark(swingGroup, 6002);
    auto* sw = new QHBoxLayout(swingGroup);
    sw->setContentsMargins(0, 0, 0, 0);
    sw->setSpacing(4);
    sw->addWidget(caption("SWG", 8, QFont::Medium, &ThemePalette::textSecondary, swingGroup));
    swing_ = miniSlider(0, 75, swingGroup);
    connect(swing_, &QSlider::valueChanged, this, [this](int v) {
        if (v != int(std::lround(dm_.swing() * 100))) dm_.setSwing(v / 100.0);
    });
    sw->addWidget(swing_);
    swingText_ = caption("0%", 9, QFont::Bold, &ThemePalette::accentPrimary, swingGroup);
    swingText_->setFixedWidth(28);
    swingText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sw->addWidget(swingText_);
    control->addWidget(swingGroup);
    control->addStretch(1);
    control->addWidget(caption("STEPS", 8, QFont::Medium, &ThemePalette::textSecondary, this));
    steps_ = new MenuPicker({"8", "16", "32", "64"}, this);
    connect(steps_, &MenuPicker::chosen, this, [this](const QString& s) { dm_.setPatternLength(s.toInt()); });
    control->addWidget(steps_);
    rows->addLayout(control);

    auto* patternRow = new QHBoxLayout;
    patternRow->setSpacing(3);
    patternRow->addWidget(caption("PAT", 8, QFont::Medium, &ThemePalette::textSecondary, this));
    for (int i = 0; i < 8; ++i) {
        auto* b = key(QString::fromStdString(DrumMachineState::patternLetter(i)), {22, 20}, &ThemePalette::selectionPurple, this);
        b->setLabelFont(ZelvarFonts::themed(10, QFont::Bold));
        b->setForeground(&ThemePalette::textSecondary);
        b->setActiveForeground(ColorRef(Qt::white));
        MidiLearnable::mark(b, 6003);
        connect(b, &RaisedButton::clicked, this, [this, i] { dm_.selectPattern(i); });
        patterns_[std::size_t(i)] = b;
        patternRow->addWidget(b);
    }
    patternRow->addStretch(1);
    copy_ = key("COPY", {36, 18}, &ThemePalette::accentPrimary, this);
    connect(copy_, &RaisedButton::clicked, this, [this] { dm_.copyOrPaste(); });
    clear_ = key("CLR", {30, 18}, &ThemePalette::accentPrimary, this);
    connect(clear_, &RaisedButton::clicked, this, [this] { dm_.clearPattern(dm_.currentPattern()); });
    random_ = key("RND", {30, 18}, &ThemePalette::accentPrimary, this);
    connect(random_, &RaisedButton::clicked, this, [this] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const RandomChoice& c : randomChoices)
            menu->addAction(c.label, this, [this, c] { dm_.randomizePattern(dm_.currentPattern(), c.density, c.velocityMin, c.velocityMax); });
        menu->popup(random_->mapToGlobal(QPoint(0, random_->height())));
    });
    chain_ = key(QString(), {24, 18}, &ThemePalette::playGreen, this);
    chain_->setSymbol("link.slash", 9, QFont::DemiBold);
    chain_->setForeground(&ThemePalette::textSecondary);
    chain_->setActiveForeground(ColorRef(Qt::white));
    chain_->setToolTip("Pattern chain: plays the listed patterns in order");
    connect(chain_, &RaisedButton::clicked, this, [this] { dm_.setChainEnabled(!dm_.chainEnabled()); });
    for (RaisedButton* b : {copy_, clear_, random_, chain_}) patternRow->addWidget(b);
    rows->addLayout(patternRow);

    chainRow_ = new QWidget(this);
    chainRow_->setObjectName("drumChainRow");
    chainRow_->setAutoFillBackground(true);
    {
        QPalette pal = chainRow_->palette();
        pal.setColor(QPalette::Window, withOpacity(ZelvarColors::bgInset(), 0.5));
        chainRow_->setPalette(pal);
    }
    auto* chainLine = new QHBoxLayout(chainRow_);
    chainLine->setContentsMargins(12, 4, 12, 4);
    chainLine->setSpacing(4);
    chainLine->addWidget(caption("CHAIN", 8, QFont::Medium, &ThemePalette::textSecondary, chainRow_));
    auto* scroll = new QScrollArea(chainRow_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumWidth(200);
    scroll->setFixedHeight(18);
    scroll->setWidgetResizable(true);
    auto* entries = new QWidget(scroll);
    chainEntriesLayout_ = new QHBoxLayout(entries);
    chainEntriesLayout_->setContentsMargins(2, 0, 2, 0);
    chainEntriesLayout_->setSpacing(2);
    chainAdd_ = key(QString(), {18, 16}, &ThemePalette::accentPrimary, entries);
    chainAdd_->setSymbol("plus", 8, QFont::Bold);
    chainAdd_->setForeground(&ThemePalette::accentPrimary);
    connect(chainAdd_, &RaisedButton::clicked, this, [this] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (int p = 0; p < 8; ++p)
            menu->addAction(QString::fromStdString(DrumMachineState::patternLetter(p)), this, [this, p] { dm_.appendToChain(p); });
        menu->popup(chainAdd_->mapToGlobal(QPoint(0, chainAdd_->height())));
    });
    chainEntriesLayout_->addWidget(chainAdd_);
    chainEntriesLayout_->addStretch(1);
    scroll->setWidget(entries);
    chainLine->addWidget(scroll);
    chainLine->addStretch(1);
    rows->addWidget(chainRow_);

    connect(&dm_, &DrumMachineState::changed, this, &DrumTransportStrip::refresh);
    refresh();
}

void DrumTransportStrip::refresh()
{
    const bool playing = dm_.playing();
    play_->setText(playing ? "STOP" : "PLAY");
    play_->setActive(playing);
    tempoText_->setText(QString::asprintf("%.0f", dm_.tempo()));
    if (tempo_->value() != int(std::lround(dm_.tempo()))) {
        const QSignalBlocker quiet(tempo_);
        tempo_->setValue(int(std::lround(dm_.tempo())));
    }
    const int swingPercent = int(std::lround(dm_.swing() * 100));
    swingText_->setText(QString::asprintf("%.0f%%", dm_.swing() * 100));
    if (swing_->value() != swingPercent) {
        const QSignalBlocker quiet(swing_);
        swing_->setValue(swingPercent);
    }
    steps_->setSelection(QString::number(dm_.patternLength()));
    for (int i = 0; i < 8; ++i) patterns_[std::size_t(i)]->setActive(i == dm_.currentPattern());
    copy_->setText(dm_.copySource() ? "PASTE" : "COPY");
    copy_->setActive(dm_.copySource().has_value());
    chain_->setActive(dm_.chainEnabled());
    chain_->setSymbol(dm_.chainEnabled() ? "link" : "link.slash", 9, QFont::DemiBold);
    chainRow_->setVisible(dm_.chainEnabled());
    rebuildChain();
}

void DrumTransportStrip::rebuildChain()
{
    if (shownChain_ == dm_.patternChain()) return;
    shownChain_ = dm_.patternChain();
    // An entry may be the button whose click brought us here.
    for (RaisedButton* b : chainEntries_) {
        b->hide();
        b->deleteLater();
    }
    chainEntries_.clear();
    for (std::size_t i = 0; i < shownChain_.size(); ++i) {
        auto* b = key(QString::fromStdString(DrumMachineState::patternLetter(shownChain_[i])), {18, 16},
                      &ThemePalette::accentPrimary, chainAdd_->parentWidget());
        b->setLabelFont(ZelvarFonts::themed(9, QFont::Bold));
        b->setToolTip("Remove from the chain");
        connect(b, &RaisedButton::clicked, this, [this, i] { dm_.removeFromChain(int(i)); });
        chainEntriesLayout_->insertWidget(int(i), b);
        chainEntries_.push_back(b);
    }
}

void DrumTransportStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillRect(r, ZelvarColors::bgSurface());
    ZelvarEffects::shineTop(p, r, 0.04, 0);
    ZelvarEffects::copperGlowLine(p, r, 0.08, 0);
}

} // namespace zv
