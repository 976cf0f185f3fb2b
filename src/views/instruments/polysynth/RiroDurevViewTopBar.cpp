// The poly-synth editor's top bar: title, engine path, badge, preset categories and navigator,
// layout toggle, voice count, test note, activation switch and the guide.
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "state/EngineState.h"
#include "views/controls/Popover.h"
#include "views/midi/CCDeviceLegend.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
using Face = RiroDurevButton::Face;

QLabel* label(const QString& text, const QFont& font, const QColor& color)
{
    auto* l = new QLabel(text);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

void recolor(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    if (p.color(QPalette::WindowText) == c) return;
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The bar's strip: its background and the accent rule along the bottom.
class BarStrip : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ZelvarColors::bgSecondary());
        p.fillRect(QRectF(0, height() - 1, width(), 1), withOpacity(RiroDurevView::accent(), 0.2));
    }
};

RiroDurevButton::Look segmentLook(qreal size, QMarginsF padding, qreal radius)
{
    RiroDurevButton::Look look;
    look.fontSize = size;
    look.padding = padding;
    look.radius = radius;
    look.face = [](bool on) {
        return on ? Face{RiroDurevView::accentBg(), {}, RiroDurevView::accent()}
                  : Face{QColor(Qt::transparent), {}, ZelvarColors::textDisabled()};
    };
    return look;
}
} // namespace

QWidget* RiroDurevView::buildTopBar()
{
    auto* bar = new BarStrip;
    bar->setObjectName(QStringLiteral("topBar"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(6);

    QLabel* title = label(QString(), ZelvarFonts::themed(12, QFont::Black, 1), accent());
    title->setObjectName(QStringLiteral("title"));
    onRefresh(title, [this, title] {
        title->setText(model_.useFactory ? QStringLiteral("FACTORY") : QStringLiteral("RIRODUREV"));
    });
    h->addWidget(title);
    h->addWidget(engineToggle());
    h->addWidget(new EnginePathBadge(state_));
    // Which controller brands have controls bound for the instrument that plays.
    auto* legend = new CCDeviceLegend(state_.instrumentMode);
    legend->setObjectName(QStringLiteral("ccLegend"));
    // (Refreshers run as copies: what they remember lives behind a pointer.)
    onRefresh(legend, [this, legend, shown = std::make_shared<InstrumentMode::Case>(state_.instrumentMode.kind)] {
        if (state_.instrumentMode.kind == *shown) return;
        *shown = state_.instrumentMode.kind;
        legend->setMode(state_.instrumentMode);
    });
    h->addWidget(legend);

    auto* chips = new QWidget;
    auto* ch = new QHBoxLayout(chips);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(2);
    for (const std::string& c : presetCategories()) {
        auto* b = new RiroDurevButton(QString::fromStdString(c), segmentLook(7, {5, 2, 5, 2}, 3));
        b->setObjectName(QStringLiteral("category:") + QString::fromStdString(c));
        connect(b, &QAbstractButton::clicked, this, [this, c] { chooseCategory(c); });
        onRefresh(b, [this, b, c] { b->setSelected(model_.state->presetCategory == c); });
        ch->addWidget(b);
    }
    h->addWidget(chips);
    h->addWidget(learn(presetNav(), 5013));

    RiroDurevButton::Look layoutLook;
    layoutLook.fontSize = 10;
    layoutLook.padding = {10, 5, 10, 5};
    layoutLook.radius = 4;
    layoutLook.symbol = QStringLiteral("sidebar.left");
    layoutLook.face = [](bool) { return Face{withOpacity(accent(), 0.15), {}, accent()}; };
    auto* layoutButton = new RiroDurevButton(QStringLiteral("V-TAB"), layoutLook);
    layoutButton->setObjectName(QStringLiteral("layoutToggle"));
    connect(layoutButton, &QAbstractButton::clicked, this, [this] { cycleLayout(); });
    onRefresh(layoutButton, [this, layoutButton] {
        switch (model_.layoutMode) {
        case LayoutMode::grid:
            layoutButton->setSymbol(QStringLiteral("square.grid.3x3"));
            layoutButton->setLabel(QStringLiteral("GRID"));
            break;
        case LayoutMode::vTabs:
            layoutButton->setSymbol(QStringLiteral("sidebar.left"));
            layoutButton->setLabel(QStringLiteral("V-TAB"));
            break;
        case LayoutMode::hTabs:
            layoutButton->setSymbol(QStringLiteral("rectangle.split.1x2"));
            layoutButton->setLabel(QStringLiteral("H-TAB"));
            break;
        }
    });
    h->addWidget(layoutButton);
    h->addStretch(1);
    h->addWidget(learn(voiceSelector(), 5014));

    RiroDurevButton::Look testLook;
    testLook.fontSize = 8;
    testLook.padding = {8, 4, 8, 4};
    testLook.radius = 3;
    testLook.symbol = QStringLiteral("speaker.wave.2");
    testLook.symbolSize = 8;
    testLook.face = [](bool) { return Face{ZelvarColors::bgElevated(), {}, ZelvarColors::textSecondary()}; };
    auto* test = new RiroDurevButton(QStringLiteral("TEST"), testLook);
    test->setObjectName(QStringLiteral("test"));
    connect(test, &QAbstractButton::clicked, this, [this] { testNote(); });
    h->addWidget(learn(test, 5015));

    RiroDurevButton::Look onLook;
    onLook.fontSize = 8;
    onLook.padding = {8, 4, 8, 4};
    onLook.radius = 3;
    onLook.face = [](bool on) {
        return on ? Face{withOpacity(ZelvarColors::playGreen(), 0.15), {}, ZelvarColors::playGreen()}
                  : Face{ZelvarColors::bgElevated(), {}, ZelvarColors::textSecondary()};
    };
    auto* activate = new RiroDurevButton(QStringLiteral("OFF"), onLook);
    activate->setObjectName(QStringLiteral("activate"));
    connect(activate, &QAbstractButton::clicked, this, [this] { toggleActivation(); });
    onRefresh(activate, [this, activate] {
        const bool on = state_.instrumentMode.kind == InstrumentMode::Case::synth;
        activate->setSelected(on);
        activate->setLabel(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    });
    h->addWidget(learn(activate, 5016));

    RiroDurevButton::Look helpLook;
    helpLook.padding = {0, 0, 0, 0};
    helpLook.symbol = QStringLiteral("questionmark.circle");
    helpLook.symbolSize = 11;
    helpLook.face = [](bool) { return Face{QColor(Qt::transparent), {}, ZelvarColors::textSecondary()}; };
    auto* help = new RiroDurevButton(QString(), helpLook);
    help->setObjectName(QStringLiteral("help"));
    connect(help, &QAbstractButton::clicked, this, [this] { setShowGuide(!model_.showGuide); });
    h->addWidget(help);
    return bar;
}

QWidget* RiroDurevView::engineToggle()
{
    class Pair : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ZelvarColors::bgElevated());
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
    };
    auto* pair = new Pair;
    auto* h = new QHBoxLayout(pair);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(1);
    for (const bool factory : {false, true}) {
        auto* b = new RiroDurevButton(factory ? QStringLiteral("FACT") : QStringLiteral("POLY"),
                                      segmentLook(7, {6, 2, 6, 2}, 3));
        b->setObjectName(factory ? QStringLiteral("engine:FACT") : QStringLiteral("engine:POLY"));
        connect(b, &QAbstractButton::clicked, this, [this, factory] { chooseEnginePath(factory); });
        onRefresh(b, [this, b, factory] { b->setSelected(model_.useFactory == factory); });
        h->addWidget(b);
    }
    return pair;
}

QWidget* RiroDurevView::presetNav()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("presetNav"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(5);
    auto chevron = [this](const char* symbol, const char* name) {
        RiroDurevButton::Look look;
        look.padding = {0, 0, 0, 0};
        look.symbol = QString::fromLatin1(symbol);
        look.symbolSize = 8;
        look.face = [](bool) { return Face{QColor(Qt::transparent), {}, ZelvarColors::textSecondary()}; };
        auto* b = new RiroDurevButton(QString(), look);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* prev = chevron("chevron.left", "presetPrev");
    auto* next = chevron("chevron.right", "presetNext");
    connect(prev, &QAbstractButton::clicked, this, [this] { model_.state->prevPreset(); model_.state->announce(); });
    connect(next, &QAbstractButton::clicked, this, [this] { model_.state->nextPreset(); model_.state->announce(); });
    QLabel* name = label(QString(), ZelvarFonts::themed(10, QFont::DemiBold), ZelvarColors::textPrimary());
    name->setObjectName(QStringLiteral("presetName"));
    name->setMaximumWidth(140);
    QLabel* counter = label(QString(), ZelvarFonts::themed(7, QFont::Medium), ZelvarColors::textDisabled());
    counter->setObjectName(QStringLiteral("presetCounter"));
    onRefresh(w, [this, name, counter] {
        const S& s = *model_.state;
        const QString text = QString::fromStdString(s.instrumentName);
        name->setText(QFontMetricsF(name->font()).elidedText(text, Qt::ElideRight, name->maximumWidth()));
        name->setToolTip(text);
        recolor(name, ZelvarColors::textPrimary());
        counter->setText(QStringLiteral("%1/%2").arg(s.presetIndex + 1).arg(s.filteredPresets().size()));
        recolor(counter, ZelvarColors::textDisabled());
    });
    h->addWidget(prev);
    h->addWidget(name);
    h->addWidget(counter);
    h->addWidget(next);
    return w;
}

QWidget* RiroDurevView::voiceSelector()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("voiceSelector"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(label(QStringLiteral("V"), ZelvarFonts::themed(7, QFont::Bold), ZelvarColors::textDisabled()));
    for (int64_t n = 1; n <= 8; ++n) {
        RiroDurevButton::Look look;
        look.fontSize = 8;
        look.idleWeight = QFont::Medium;
        look.fixed = QSizeF(16, 16);
        look.padding = {0, 0, 0, 0};
        look.radius = 2;
        look.face = [](bool on) {
            return on ? Face{accentBg(), {}, accent()} : Face{ZelvarColors::bgElevated(), {}, ZelvarColors::textSecondary()};
        };
        auto* b = new RiroDurevButton(QString::number(n), look);
        b->setObjectName(QStringLiteral("voices:%1").arg(n));
        connect(b, &QAbstractButton::clicked, this, [this, n] { write(&S::polyphony, n); });
        onRefresh(b, [this, b, n] { b->setSelected(model_.state->polyphony == n); });
        h->addWidget(b);
    }
    return w;
}

// ---- top bar actions ---------------------------------------------------------------------------

void RiroDurevView::chooseEnginePath(bool useFactory)
{
    if (model_.useFactory == useFactory) return;
    model_.useFactory = useFactory;
    if (useFactory) {
        state_.deactivateRiroDurev();
        state_.activateFactoryBasicSynth(440, 5000, 0.5f);
    } else {
        state_.deactivateFactory();
        state_.activateRiroDurev();
    }
    changedView();
}

void RiroDurevView::toggleActivation()
{
    if (state_.instrumentMode.kind == InstrumentMode::Case::synth) state_.deactivateRiroDurev();
    else state_.activateRiroDurev();
    refresh();
}

void RiroDurevView::testNote()
{
    if (state_.instrumentMode.kind != InstrumentMode::Case::synth) state_.activateRiroDurev();
    state_.routeNoteOn(60, 100, 0);
    // Every press releases its own note; the release outlives the editor.
    QPointer<EngineState> engine(&state_);
    QTimer::singleShot(400, &state_, [engine] {
        if (engine) engine->routeNoteOff(60, 255);
    });
    refresh();
}

void RiroDurevView::chooseCategory(const std::string& category)
{
    S& s = *model_.state;
    s.presetCategory = category;
    s.presetIndex = 0;
    const auto list = s.filteredPresets();
    if (!list.empty()) s.selectPreset(list.front());
    s.announce();
}

void RiroDurevView::setShowGuide(bool on)
{
    model_.showGuide = on;
    auto* anchor = findChild<QWidget*>(QStringLiteral("help"));
    auto* open = findChild<Popover*>(QStringLiteral("guide"));
    if (!on) {
        if (open) open->close();
        return;
    }
    if (open || !anchor) return;
    class GuideBody : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), ZelvarColors::bgPanel());
        }
    };
    auto* body = new GuideBody;
    body->setFixedWidth(300);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);
    v->addWidget(label(QStringLiteral("RIRODUREV"), ZelvarFonts::themed(12, QFont::Bold), accent()));
    v->addWidget(label(QStringLiteral("Polyphonic subtractive synthesizer"), ZelvarFonts::themed(10),
                       ZelvarColors::textPrimary()));
    v->addWidget(label(QStringLiteral("Osc A/B → Filter → ADSR → 5 LFOs → FX → Out"), ZelvarFonts::themed(9),
                       ZelvarColors::textSecondary()));
    v->addWidget(label(QStringLiteral("Reverb / Delay / Comp / Morpher / Pitch Shift"), ZelvarFonts::themed(9),
                       ZelvarColors::textSecondary()));
    auto* pop = new Popover(anchor, body);
    pop->setObjectName(QStringLiteral("guide"));
    connect(pop, &Popover::closed, this, [this, pop] {
        model_.showGuide = false;
        pop->deleteLater();
    });
    pop->open();
}

} // namespace zv
