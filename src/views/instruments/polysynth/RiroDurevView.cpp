#include "views/instruments/polysynth/RiroDurevView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "state/EngineState.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/panel/RiroDurevEditorLink.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/instruments/polysynth/SmoothDragText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

QColor RiroDurevView::accent() { return QColor::fromRgbF(0.75f, 0.5f, 0.85f); }
QColor RiroDurevView::accentBg() { return withOpacity(accent(), 0.12); }
QColor RiroDurevView::mvaveTeal() { return QColor::fromRgbF(0.0f, 0.75f, 0.65f); }
QColor RiroDurevView::starryPurple() { return QColor::fromRgbF(0.6f, 0.4f, 0.9f); }

RiroDurevView::RiroDurevView(EngineState& engine, QWidget* parent)
    : RiroDurevView(engine, *new RiroDurevEditorModel, parent)
{
    ownModel_.reset(&model_);
}

RiroDurevView::RiroDurevView(EngineState& engine, RiroDurevEditorModel& model, QWidget* parent)
    : StateView(engine, parent), model_(model), panel_(model.state),
      observers_(*panel_, engine, [this] { fxTimer_.start(); })
{
    setObjectName(QStringLiteral("RiroDurevView"));
    // Controllers routed to the poly synth write back into the open editor.
    RiroDurevEditorLink::install();
    // One rebuild of the effect graph once a drag has settled, not one per drag step.
    fxTimer_.setSingleShot(true);
    fxTimer_.setInterval(effectSettleMs);
    connect(&fxTimer_, &QTimer::timeout, this, [this] { panel_->syncFxChain(); });

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(buildTopBar());
    rebuildContent();
    subscription_ = panel_->subscribe([this] { refresh(); });
}

RiroDurevView::~RiroDurevView()
{
    flushEffects();
    observers_.stop();
    panel_->unsubscribe(subscription_);
}

const std::vector<std::string>& RiroDurevView::presetCategories()
{
    static const std::vector<std::string> c{"All", "Bass", "Lead", "Pad", "Pluck", "Keys", "Strings", "FX"};
    return c;
}

RiroDurevSnapshot RiroDurevView::read(const EngineState& s) const
{
    return {s.instrumentMode.kind == InstrumentMode::Case::synth, s.instrumentMode.kind, s.vuzuVedaMaterial.get()};
}

void RiroDurevView::apply(const RiroDurevSnapshot&, const RiroDurevSnapshot&) { refresh(); }

void RiroDurevView::showEvent(QShowEvent* e)
{
    appear();
    StateView::showEvent(e);
}

void RiroDurevView::hideEvent(QHideEvent* e)
{
    // The engine keeps what it has; a change still settling goes out now.
    flushEffects();
    observers_.stop();
    StateView::hideEvent(e);
}

void RiroDurevView::flushEffects()
{
    if (!fxTimer_.isActive()) return;
    fxTimer_.stop();
    panel_->syncFxChain();
}

void RiroDurevView::appear()
{
    S& s = *model_.state;
    s.engineState = &state_;
    state_.riroDurevPanelState = model_.state;
    if (model_.useFactory) {
        if (!state_.factoryActive.get()) state_.activateFactoryBasicSynth(440, 5000, 0.5f);
    } else if (state_.instrumentMode.kind != InstrumentMode::Case::synth) {
        state_.activateRiroDurev();
    }
    state_.setRiroDurevADSR(s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease);
    state_.setRiroDurevFilterFromCutoff(s.filterCutoff * 20000.0f);
    state_.setRiroDurevResonance(s.filterResonance * 0.95f);
    state_.setRiroDurevShapeFloat(s.oscAMorph);
    state_.setRiroDurevOscBShapeFloat(s.oscBMorph);
    observers_.start();
    refresh();
}

void RiroDurevView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgPrimary());
}

// ---- the editor's own settings -----------------------------------------------------------------

void RiroDurevView::setLFO(int lfo, std::optional<float> rate, std::optional<float> depth, std::optional<LFOShape> shape)
{
    if (lfo != 3 && lfo != 4) return;
    const int64_t engineLfo = lfo - 2;
    float& r = lfo == 3 ? model_.lfo3Rate : model_.lfo4Rate;
    float& d = lfo == 3 ? model_.lfo3Depth : model_.lfo4Depth;
    LFOShape& sh = lfo == 3 ? model_.lfo3Shape : model_.lfo4Shape;
    if (rate && *rate != r) {
        r = *rate;
        state_.setRiroDurevLFORate(engineLfo, r);
    }
    if (depth && *depth != d) {
        d = *depth;
        state_.setRiroDurevLFODepth(engineLfo, d);
    }
    if (shape && *shape != sh) {
        sh = *shape;
        state_.setRiroDurevLFOShape(engineLfo, RiroDurevEditorModel::lfoShapeInt(sh));
    }
    changedView();
}

void RiroDurevView::setLayoutMode(LayoutMode m)
{
    model_.layoutMode = m;
    rebuildContent();
    changedView();
}

void RiroDurevView::cycleLayout()
{
    switch (model_.layoutMode) {
    case LayoutMode::grid: setLayoutMode(LayoutMode::vTabs); break;
    case LayoutMode::vTabs: setLayoutMode(LayoutMode::hTabs); break;
    case LayoutMode::hTabs: setLayoutMode(LayoutMode::grid); break;
    }
}

void RiroDurevView::setPanelTab(PanelTab t)
{
    model_.panelTab = t;
    rebuildContent();
    changedView();
}

void RiroDurevView::changedView() { refresh(); }

// ---- refresh -----------------------------------------------------------------------------------

void RiroDurevView::onRefresh(QWidget* w, std::function<void()> f)
{
    f();
    refreshers_.push_back({w, std::move(f)});
}

void RiroDurevView::refresh()
{
    std::erase_if(refreshers_, [](const Refresher& r) { return r.owner.isNull(); });
    // A refresher may show or hide widgets; copy so the list can grow meanwhile.
    const auto list = refreshers_;
    for (const auto& r : list)
        if (r.owner) r.run();
}

// ---- control builders --------------------------------------------------------------------------

QWidget* RiroDurevView::learn(QWidget* w, uint32_t id)
{
    MidiLearnable::mark(w, id);
    return w;
}

ParamKnobView* RiroDurevView::knob(const QString& label, const char* name, Getter get, Setter set, float lower,
                                    float upper, const QString& fmt, std::optional<uint32_t> learnId)
{
    auto* k = new ParamKnobView(label, lower, upper, fmt);
    k->setObjectName(QString::fromLatin1(name));
    ParamKnobView::Style style;
    style.knob = 52;
    style.spacing = 2;
    style.labelSize = 10;
    style.labelWeight = QFont::Bold;
    style.tinted = true;
    style.stretch = true;
    style.format = &RiroDurevFormat::formatValue;
    k->setStyle(style);
    connect(k, &ParamKnobView::edited, this, [set](float v) { set(v); });
    onRefresh(k, [k, get] { k->setValue(get()); });
    if (learnId) learn(k, *learnId);
    return k;
}

ParamKnobView* RiroDurevView::knob(const QString& label, float S::*field, const char* name, float lower, float upper,
                                    const QString& fmt, std::optional<uint32_t> learnId)
{
    S* s = model_.state.get();
    return knob(label, name, [s, field] { return s->*field; }, [this, field](float v) { write(field, v); }, lower,
                upper, fmt, learnId);
}

QWidget* RiroDurevView::dragText(const QString& label, float S::*field, const char* name, float lower, float upper,
                                 const QString& fmt, uint32_t learnId)
{
    auto* t = new SmoothDragText(label, lower, upper, fmt, accent());
    t->setObjectName(QString::fromLatin1(name));
    connect(t, &SmoothDragText::edited, this, [this, field](float v) { write(field, v); });
    S* s = model_.state.get();
    onRefresh(t, [t, s, field] { t->setValue(s->*field); });
    return learn(t, learnId);
}

QWidget* RiroDurevView::sectionHead(const QString& title)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto* l = new QLabel(title);
    l->setFont(ZelvarFonts::themed(10, QFont::Bold, 1.5));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, accent());
    l->setPalette(pal);
    v->addWidget(l);
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rp = rule->palette();
    rp.setColor(QPalette::Window, withOpacity(accent(), 0.25));
    rule->setPalette(rp);
    v->addWidget(rule);
    return w;
}

RiroDurevButton* RiroDurevView::shapeBtn(const QString& caption, const char* name, std::function<bool()> selected,
                                          std::function<void()> action, bool stretch)
{
    RiroDurevButton::Look look;
    look.fontSize = 8;
    look.padding = {4, 4, 4, 4};
    look.radius = 3;
    look.border = 0.5;
    look.stretch = stretch;
    look.face = [](bool on) {
        if (on) return RiroDurevButton::Face{withOpacity(accent(), 0.2), withOpacity(accent(), 0.4), accent()};
        return RiroDurevButton::Face{ZelvarColors::bgElevated(), withOpacity(ZelvarColors::metalDark(), 0.5),
                                     ZelvarColors::textSecondary()};
    };
    auto* b = new RiroDurevButton(caption, look);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QAbstractButton::clicked, this, [action] { action(); });
    onRefresh(b, [b, selected] { b->setSelected(selected()); });
    return b;
}

RiroDurevButton* RiroDurevView::togglePill(const char* name, bool S::*field, std::optional<uint32_t> learnId)
{
    RiroDurevButton::Look look;
    look.fontSize = 7;
    look.padding = {6, 2, 6, 2};
    look.radius = 3;
    look.face = [](bool on) {
        if (on) return RiroDurevButton::Face{withOpacity(ZelvarColors::playGreen(), 0.2), {}, ZelvarColors::playGreen()};
        return RiroDurevButton::Face{ZelvarColors::bgElevated(), {}, ZelvarColors::textDisabled()};
    };
    auto* b = new RiroDurevButton(tr("OFF"), look);
    b->setObjectName(QString::fromLatin1(name));
    S* s = model_.state.get();
    connect(b, &QAbstractButton::clicked, this, [this, s, field] { write(field, !(s->*field)); });
    onRefresh(b, [b, s, field] {
        b->setSelected(s->*field);
        b->setLabel(s->*field ? tr("ON") : tr("OFF"));
    });
    if (learnId) learn(b, *learnId);
    return b;
}

QLabel* RiroDurevView::subLabel(const QString& text)
{
    auto* l = new QLabel(text);
    l->setFont(ZelvarFonts::themed(8, QFont::DemiBold, 0.5));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, ZelvarColors::textSecondary());
    l->setPalette(pal);
    return l;
}

namespace {
class Band : public QWidget {
public:
    Band(std::function<QColor()> color, bool vertical) : color_(std::move(color))
    {
        if (vertical) {
            setFixedWidth(1);
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        } else {
            setFixedHeight(1);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), color_());
    }

private:
    std::function<QColor()> color_;
};
} // namespace

QWidget* RiroDurevView::hDiv(qreal opacity)
{
    return new Band([opacity] { return withOpacity(ZelvarColors::metalDark(), opacity); }, false);
}

QWidget* RiroDurevView::vDiv()
{
    return new Band([] { return withOpacity(ZelvarColors::metalDark(), 0.4); }, true);
}

QWidget* RiroDurevView::row(std::initializer_list<QWidget*> items, int spacing, bool stretchEnd)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget* i : items) {
        if (i) h->addWidget(i, 0, Qt::AlignVCenter);
        else h->addStretch(1); // a null item is the flexible spacer
    }
    if (stretchEnd) h->addStretch(1);
    return w;
}

QWidget* RiroDurevView::column(std::initializer_list<QWidget*> items, int spacing)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    for (QWidget* i : items) {
        if (i) v->addWidget(i);
        else v->addStretch(1);
    }
    return w;
}

QWidget* RiroDurevView::panelCell(QWidget* content)
{
    auto* cell = new QWidget;
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(0);
    v->addWidget(content, 1);
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return cell;
}

// ---- layouts -----------------------------------------------------------------------------------

void RiroDurevView::rebuildContent()
{
    const bool tabbed = model_.layoutMode != LayoutMode::grid;
    if (content_ && shownLayout_ == model_.layoutMode && (!tabbed || shownTab_ == model_.panelTab)) return;
    flushEffects();
    if (content_) {
        column_->removeWidget(content_);
        delete content_;
    }
    switch (model_.layoutMode) {
    case LayoutMode::grid: content_ = mainPanel(); break;
    case LayoutMode::vTabs: content_ = vTabLayout(); break;
    case LayoutMode::hTabs: content_ = hTabLayout(); break;
    }
    content_->setObjectName(QString::fromLatin1(RiroDurevEditorModel::layoutRaw(model_.layoutMode)));
    column_->addWidget(content_, 1);
    shownLayout_ = model_.layoutMode;
    shownTab_ = model_.panelTab;
}

namespace {
// The grid: row 1 takes 0.38 and row 2 0.3 of the height, row 3 the rest, with 1-point rules.
class GridLayoutBox : public QWidget {
public:
    GridLayoutBox(QWidget* r1, QWidget* r2, QWidget* r3) : rows_{r1, r2, r3}
    {
        for (QWidget* r : rows_) r->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int h = height(), w = width();
        const int h1 = static_cast<int>(0.38 * h), h2 = static_cast<int>(0.3 * h);
        rows_[0]->setGeometry(0, 0, w, h1);
        rows_[1]->setGeometry(0, h1 + 1, w, h2);
        rows_[2]->setGeometry(0, h1 + h2 + 2, w, std::max(0, h - h1 - h2 - 2));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int h1 = static_cast<int>(0.38 * height()), h2 = static_cast<int>(0.3 * height());
        p.fillRect(QRect(0, h1, width(), 1), ZelvarColors::metalDark());
        p.fillRect(QRect(0, h1 + h2 + 1, width(), 1), ZelvarColors::metalDark());
    }

private:
    QWidget* rows_[3];
};
} // namespace

QWidget* RiroDurevView::mainPanel()
{
    auto* r1 = new QWidget;
    auto* h1 = new QHBoxLayout(r1);
    h1->setContentsMargins(0, 0, 0, 0);
    h1->setSpacing(0);
    // The hero panel is taller than the grid's first row: it scrolls there rather than clip.
    h1->addWidget(scrolled(heroPanel()), 1);
    h1->addWidget(vDiv());
    auto* group = new QWidget;
    auto* g = new QHBoxLayout(group);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    g->addWidget(oscAPanel(), 1);
    g->addWidget(vDiv());
    g->addWidget(oscBPanel(), 1);
    g->addWidget(vDiv());
    g->addWidget(mixerPanel(), 1);
    h1->addWidget(group, 1);

    auto* r2 = new QWidget;
    auto* h2 = new QHBoxLayout(r2);
    h2->setContentsMargins(0, 0, 0, 0);
    h2->setSpacing(0);
    h2->addWidget(filterPanel(), 1);
    h2->addWidget(vDiv());
    h2->addWidget(envPanel(true), 1);
    h2->addWidget(vDiv());
    h2->addWidget(envPanel(false), 1);
    h2->addWidget(vDiv());
    h2->addWidget(masterPanel(true), 1);

    auto* r3 = new QWidget;
    auto* h3 = new QHBoxLayout(r3);
    h3->setContentsMargins(0, 0, 0, 0);
    h3->setSpacing(0);
    for (int lfo = 1; lfo <= 4; ++lfo) {
        h3->addWidget(lfoPanel(lfo), 1);
        h3->addWidget(vDiv());
    }
    h3->addWidget(fxPanel(), 1);
    return new GridLayoutBox(r1, r2, r3);
}

QWidget* RiroDurevView::tabbedContent()
{
    switch (model_.panelTab) {
    case PanelTab::hero: return heroPanel();
    case PanelTab::oscA: return oscAPanel();
    case PanelTab::oscB: return oscBPanel();
    case PanelTab::mixer: return mixerPanel();
    case PanelTab::filter: return filterPanel();
    case PanelTab::ampEnv: return envPanel(true);
    case PanelTab::fltEnv: return envPanel(false);
    case PanelTab::master: return masterPanel(false);
    case PanelTab::mod: return modPanel();
    case PanelTab::fx: return fxPanel();
    }
    return new QWidget;
}

QWidget* RiroDurevView::scrolled(QWidget* content)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->setMinimumHeight(std::max(260, content->minimumHeight()));
    area->setWidget(content);
    return area;
}

namespace {
class Fill : public QWidget {
public:
    explicit Fill(const QColor& (*color)()) : color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), color_());
    }

private:
    const QColor& (*color_)();
};
} // namespace

QWidget* RiroDurevView::vTabLayout()
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* strip = new Fill(&ZelvarColors::bgSecondary);
    strip->setFixedWidth(50);
    auto* v = new QVBoxLayout(strip);
    v->setContentsMargins(3, 6, 3, 6);
    v->setSpacing(0);
    static const std::vector<std::vector<PanelTab>> groups{
        {PanelTab::hero, PanelTab::oscA, PanelTab::oscB, PanelTab::mixer, PanelTab::filter},
        {PanelTab::ampEnv, PanelTab::fltEnv, PanelTab::master, PanelTab::mod, PanelTab::fx}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g >= 1) {
            auto* sep = new QWidget;
            auto* sl = new QVBoxLayout(sep);
            sl->setContentsMargins(6, 3, 6, 3);
            sl->addWidget(new Band([] { return withOpacity(ZelvarColors::metalDark(), 0.3); }, false));
            v->addWidget(sep);
        }
        for (std::size_t i = 0; i < groups[g].size(); ++i) {
            const PanelTab tab = groups[g][i];
            const QColor tint = i + 1 == groups[g].size() ? starryPurple() : mvaveTeal();
            const auto& info = RiroDurevEditorModel::info(tab);
            RiroDurevButton::Look look;
            look.fontSize = 6;
            look.themed = true;
            look.fixed = QSizeF(44, 30);
            look.padding = {0, 0, 0, 0};
            look.radius = 4;
            look.symbol = QString::fromLatin1(info.icon);
            look.symbolSize = 11;
            look.symbolAbove = true;
            look.face = [tint](bool on) {
                return RiroDurevButton::Face{on ? withOpacity(tint, 0.2) : QColor(Qt::transparent), {},
                                             on ? tint : withOpacity(tint, 0.4)};
            };
            auto* b = new RiroDurevButton(QString::fromLatin1(info.label), look);
            b->setObjectName(QStringLiteral("vtab:") + QString::fromLatin1(info.raw));
            b->setSelected(model_.panelTab == tab);
            connect(b, &QAbstractButton::clicked, this, [this, tab] { setPanelTab(tab); });
            v->addWidget(b, 0, Qt::AlignHCenter);
        }
    }
    v->addStretch(1);
    h->addWidget(strip);
    h->addWidget(new Band([] { return withOpacity(accent(), 0.2); }, true));
    h->addWidget(scrolled(tabbedContent()), 1);
    return w;
}

QWidget* RiroDurevView::hTabLayout()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* stripArea = new QScrollArea;
    stripArea->setFrameShape(QFrame::NoFrame);
    stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripArea->setWidgetResizable(true);
    auto* strip = new Fill(&ZelvarColors::bgPanel);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(10, 4, 10, 4);
    h->setSpacing(2);
    for (const auto& info : RiroDurevEditorModel::tabs) {
        const PanelTab tab = info.tab;
        RiroDurevButton::Look look;
        look.fontSize = 9;
        look.padding = {10, 5, 10, 5};
        look.radius = 3;
        look.face = [](bool on) {
            return RiroDurevButton::Face{on ? accentBg() : QColor(Qt::transparent), {},
                                         on ? accent() : ZelvarColors::textSecondary()};
        };
        auto* b = new RiroDurevButton(QString::fromLatin1(info.label), look);
        b->setObjectName(QStringLiteral("htab:") + QString::fromLatin1(info.raw));
        b->setSelected(model_.panelTab == tab);
        connect(b, &QAbstractButton::clicked, this, [this, tab] { setPanelTab(tab); });
        h->addWidget(b);
    }
    h->addStretch(1);
    stripArea->setWidget(strip);
    stripArea->setFixedHeight(strip->sizeHint().height());
    v->addWidget(stripArea);
    v->addWidget(new Band([] { return withOpacity(accent(), 0.15); }, false));
    v->addWidget(scrolled(tabbedContent()), 1);
    return w;
}

} // namespace zv
