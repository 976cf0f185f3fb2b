#include "views/instruments/arp/master/MasterArpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "views/controls/PaintedWidget.h"
#include "views/instruments/arp/master/MasterArpFormat.h"
#include "views/instruments/arp/master/MasterPanelControls.h"
#include "views/instruments/arp/master/MasterStepGrid.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

// A box that paints its own background behind its children.
using Backdrop = PaintedWidget;

// A painted text in one font and colour, both read at paint time.
class Caption : public QWidget {
public:
    using Text = std::function<QString()>;
    using Ink = std::function<QColor()>;
    Caption(Text text, std::function<QFont()> font, Ink ink, Qt::Alignment align, QWidget* parent = nullptr)
        : QWidget(parent), text_(std::move(text)), font_(std::move(font)), ink_(std::move(ink)), align_(align) {}
    QSize sizeHint() const override
    {
        const QFontMetricsF m(font_());
        return {int(std::ceil(m.horizontalAdvance(text_()))) + 2, int(std::ceil(m.height()))};
    }
    QString text() const { return text_(); }

protected:
    void changeEvent(QEvent* e) override
    {
        // The theme's design changes the text's width.
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
        QWidget::changeEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font_());
        p.setPen(ink_());
        p.drawText(QRectF(rect()), int(align_ | Qt::AlignVCenter), text_());
    }

private:
    Text text_;
    std::function<QFont()> font_;
    Ink ink_;
    Qt::Alignment align_;
};

// The tab bar: equal buttons, the selected one bold, gold, tinted and underlined.
class MasterTabBar : public QWidget {
public:
    MasterTabBar(std::function<int()> active, std::function<void(int)> choose, QWidget* parent)
        : QWidget(parent), active_(std::move(active)), choose_(std::move(choose))
    {
        setObjectName("tabBar");
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QRectF button(int i) const
    {
        const qreal w = width() / 5.0;
        return {i * w, 0, w, qreal(height())};
    }
    QSize sizeHint() const override
    {
        return {400, int(std::ceil(QFontMetricsF(ZelvarFonts::themed(10, QFont::Bold, 1)).height())) + 20};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ZelvarColors::bgPanel());
        const QColor gold = masterGold();
        for (int i = 0; i < 5; ++i) {
            const bool on = active_() == i;
            const QRectF r = button(i);
            if (on) {
                p.fillRect(r, withOpacity(gold, 0.08));
                p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), gold);
            }
            p.setFont(ZelvarFonts::themed(10, on ? QFont::Bold : QFont::Medium, 1));
            p.setPen(on ? gold : ZelvarColors::textSecondary());
            p.drawText(r, Qt::AlignCenter, MasterArpView::tabNames[i]);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        for (int i = 0; i < 5; ++i)
            if (button(i).contains(e->position())) choose_(i);
    }

private:
    std::function<int()> active_;
    std::function<void(int)> choose_;
};

// The small up/down stepper beside an LCD readout.
class Stepper : public QWidget {
public:
    Stepper(std::function<void(int)> step, QWidget* parent) : QWidget(parent), step_(std::move(step))
    {
        setFixedSize(16, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(ZelvarColors::metalMid(), 0.5));
        p.setBrush(ZelvarColors::bgElevated());
        p.drawPath(continuousRoundedRect(r, 3));
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::textSecondary());
        const qreal cx = r.center().x(), q = r.height() / 4;
        p.drawPolygon(QPolygonF({QPointF(cx - 3, q + 1.5), QPointF(cx + 3, q + 1.5), QPointF(cx, q - 1.5)}));
        p.drawPolygon(QPolygonF({QPointF(cx - 3, 3 * q - 1.5), QPointF(cx + 3, 3 * q - 1.5), QPointF(cx, 3 * q + 1.5)}));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) step_(e->position().y() < height() / 2.0 ? 1 : -1);
    }

private:
    std::function<void(int)> step_;
};

} // namespace

std::optional<MasterArpView::MasterArpTab> MasterArpView::tabFromRaw(const QString& raw)
{
    for (int i = 0; i < 5; ++i)
        if (raw == tabNames[i]) return static_cast<MasterArpTab>(i);
    return std::nullopt;
}

MasterArpView::MasterArpView(EngineState& engine, S& model, QWidget* parent)
    : QWidget(parent), model_(model), calls_(engine), wiring_(model, calls_)
{
    wiring_.start();
    subscription_ = model_.subscribe([this] { refresh(); });
    build();
}

MasterArpView::~MasterArpView()
{
    // Taken away while on screen: the arpeggiator's notes end as when it is hidden.
    if (isVisible()) wiring_.disappear();
    model_.unsubscribe(subscription_);
    wiring_.stop();
}

void MasterArpView::edit(const std::function<void(S&)>& change)
{
    change(model_);
    model_.announce();
}

void MasterArpView::onRefresh(QWidget* owner, std::function<void()> run)
{
    run();
    refreshers_.push_back({owner, std::move(run)});
}

void MasterArpView::refresh()
{
    std::erase_if(refreshers_, [](const Refresher& r) { return r.owner.isNull(); });
    const auto now = refreshers_; // a refresher may rebuild part of the view
    for (const auto& r : now)
        if (r.owner) r.run();
    if (grid_) grid_->refresh();
    if (tabBar_) tabBar_->update();
}

void MasterArpView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    wiring_.appear();
}

void MasterArpView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    wiring_.disappear();
}

void MasterArpView::setActiveTab(MasterArpTab tab)
{
    if (tab == activeTab_ && tabContent_) return;
    activeTab_ = tab;
    rebuildTab();
    if (tabBar_) tabBar_->update();
}

QRectF MasterArpView::tabRect(MasterArpTab tab) const
{
    auto* bar = static_cast<MasterTabBar*>(tabBar_);
    const QRectF r = bar->button(static_cast<int>(tab));
    return r.translated(bar->mapTo(this, QPoint(0, 0)));
}

QWidget* MasterArpView::divider()
{
    auto* d = new QWidget;
    d->setFixedHeight(1);
    d->setAutoFillBackground(false);
    auto* line = new Backdrop([](QPainter& p, const QRectF& r) { p.fillRect(r, ZelvarColors::metalDark()); });
    auto* l = new QVBoxLayout(d);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(line);
    return d;
}

QWidget* MasterArpView::caption(const QString& text)
{
    auto* c = new Caption([text] { return text; }, [] { return ZelvarFonts::themed(9, QFont::DemiBold, 1); },
                          [] { return ZelvarColors::textDisabled(); }, Qt::AlignLeft);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return c;
}

void MasterArpView::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    auto* column = new Backdrop([](QPainter& p, const QRectF& r) {
        p.fillRect(r, ZelvarColors::bgPanel());
        ZelvarEffects::chromeStroke(p, r, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 0, 0.5);
    });
    scroll->setWidget(column);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(header());
    col->addWidget(divider());
    grid_ = new MasterStepGrid(model_, calls_, column);
    col->addWidget(grid_);
    col->addWidget(divider());
    col->addWidget(tabBar());
    col->addWidget(divider());
    auto* content = new Backdrop([](QPainter& p, const QRectF& r) {
        p.fillRect(r, ZelvarColors::bgSurface());
        ZelvarEffects::shineTop(p, r, 0.04, 0);
    });
    content->setObjectName("tabContent");
    tabHost_ = new QVBoxLayout(content);
    tabHost_->setContentsMargins(16, 12, 16, 12);
    tabHost_->setSpacing(10);
    col->addWidget(content);
    col->addStretch(1);
    rebuildTab();
}

void MasterArpView::rebuildTab()
{
    if (tabContent_) {
        tabContent_->hide();
        tabContent_->setParent(nullptr);
        tabContent_->deleteLater();
    }
    QWidget* panel = nullptr;
    switch (activeTab_) {
    case MasterArpTab::pattern: panel = patternPanel(); break;
    case MasterArpTab::sound: panel = soundPanel(); break;
    case MasterArpTab::filter: panel = filterPanel(); break;
    case MasterArpTab::mod: panel = modPanel(); break;
    case MasterArpTab::perform: panel = performPanel(); break;
    }
    panel->setObjectName(QString("panel.") + tabNames[static_cast<int>(activeTab_)]);
    tabContent_ = panel;
    tabHost_->addWidget(panel);
}

QWidget* MasterArpView::tabBar()
{
    tabBar_ = new MasterTabBar([this] { return static_cast<int>(activeTab_); },
                               [this](int i) { setActiveTab(static_cast<MasterArpTab>(i)); }, this);
    return tabBar_;
}

QWidget* MasterArpView::lcd(std::function<QString()> text, int width)
{
    auto* w = new Backdrop([text](QPainter& p, const QRectF& r) {
        const QPainterPath box = continuousRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 2);
        p.fillPath(box, ZelvarColors::lcdBg());
        p.setPen(QPen(ZelvarColors::lcdBorder(), 0.5));
        p.drawPath(box);
        ZelvarEffects::lcdInset(p, r, 2);
        p.setFont(ZelvarFonts::themed(11, QFont::DemiBold));
        p.setPen(ZelvarColors::lcdText());
        p.drawText(r, Qt::AlignCenter, text());
    });
    w->setFixedSize(width + 8, int(std::ceil(QFontMetricsF(ZelvarFonts::themed(11, QFont::DemiBold)).height())) + 4);
    return w;
}

QWidget* MasterArpView::stepper(std::function<void(int)> step) { return new Stepper(std::move(step), nullptr); }

QWidget* MasterArpView::header()
{
    auto* h = new Backdrop([](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, ZelvarColors::bgPanel());
        g.setColorAt(1, ZelvarColors::bgPrimary());
        p.fillRect(r, g);
        ZelvarEffects::copperGlowLine(p, r, 0.12, 0);
    });
    h->setObjectName("header");
    auto* col = new QVBoxLayout(h);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);

    // Row 1: title, engine path, tempo, latch, play, pattern switch.
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(12);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    auto* title = new Backdrop([](QPainter& p, const QRectF& r) {
        const QFont f = ZelvarFonts::themed(12, QFont::Black, 2);
        p.setFont(f);
        const qreal w = QFontMetricsF(f).horizontalAdvance("MASTER ARPEGGIATOR");
        QLinearGradient g(r.left(), 0, r.left() + w, 0);
        g.setColorAt(0, masterGold());
        g.setColorAt(1, QColor::fromRgbF(1.0f, 0.65f, 0.0f));
        p.setPen(QPen(QBrush(g), 1));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, "MASTER ARPEGGIATOR");
    });
    // Wide enough for the title in either theme's design.
    qreal titleWidth = 0;
    for (FontDesign d : {FontDesign::standard, FontDesign::monospaced})
        titleWidth = std::max(titleWidth, QFontMetricsF(ZelvarFonts::system(12, QFont::Black, d, 2))
                                              .horizontalAdvance("MASTER ARPEGGIATOR"));
    title->setFixedSize(int(std::ceil(titleWidth)) + 4, 16);
    titleBlock->addWidget(title);
    auto* status = new Caption(
        [this] { return model_.detectedChordName.empty() ? QString("Ready") : QString::fromStdString(model_.detectedChordName); },
        [] { return ZelvarFonts::themed(9, QFont::Medium); },
        [this] { return model_.detectedChordName.empty() ? ZelvarColors::textDisabled() : ZelvarColors::accentWarm(); },
        Qt::AlignLeft);
    status->setObjectName("status");
    titleBlock->addWidget(status);
    row1->addLayout(titleBlock);
    row1->addWidget(new EnginePathBadge(calls_.engine(), h));
    row1->addStretch(1);

    auto* bpm = new QHBoxLayout;
    bpm->setSpacing(4);
    bpm->addWidget(new Caption([] { return QString("BPM"); }, [] { return ZelvarFonts::themed(8, QFont::Medium); },
                               [] { return ZelvarColors::textDisabled(); }, Qt::AlignLeft));
    QWidget* bpmLcd = lcd([this] { return masterarp::tempo(model_.bpm); }, 36);
    bpmLcd->setObjectName("bpmLcd");
    bpm->addWidget(bpmLcd);
    QWidget* bpmStep = stepper([this](int d) {
        edit([d](S& s) { s.bpm = std::clamp(s.bpm + d, 20.0, 300.0); });
    });
    bpmStep->setObjectName("bpmStepper");
    bpm->addWidget(bpmStep);
    row1->addLayout(bpm);
    onRefresh(bpmLcd, [bpmLcd] { bpmLcd->update(); });

    auto* latch = new MasterToggle("LATCH", h);
    latch->setObjectName("latch");
    connect(latch, &QAbstractButton::clicked, this, [this] { edit([](S& s) { s.isLatched = !s.isLatched; }); });
    onRefresh(latch, [this, latch] { latch->show("LATCH", model_.isLatched); });
    row1->addWidget(latch);

    auto* play = new RaisedButton("PLAY", h);
    play->setObjectName("play");
    play->setCornerRadius(4);
    play->setPadding({12, 6, 12, 6});
    connect(play, &QAbstractButton::clicked, this, [this] { edit([](S& s) { s.isPlaying = !s.isPlaying; }); });
    onRefresh(play, [this, play] {
        const bool on = model_.isPlaying;
        play->setText(on ? "STOP" : "PLAY");
        play->setSymbol(on ? "stop.fill" : "play.fill", 10);
        play->setLabelFont(ZelvarFonts::themed(10, QFont::Bold));
        const ColorRef ink = on ? ColorRef(&ThemePalette::recordRed) : ColorRef(&ThemePalette::playGreen);
        play->setForeground(ink);
        play->setActiveForeground(ink);
        play->setActiveColor(ink);
        play->setActive(on);
        play->updateGeometry();
    });
    row1->addWidget(play);

    auto* onOff = new MasterToggle("OFF", h);
    onOff->setObjectName("patternSwitch");
    connect(onOff, &QAbstractButton::clicked, this, [this] { edit([](S& s) { s.patternEnabled = !s.patternEnabled; }); });
    onRefresh(onOff, [this, onOff] { onOff->show(model_.patternEnabled ? "ON" : "OFF", model_.patternEnabled); });
    row1->addWidget(onOff);
    col->addLayout(row1);

    // Row 2: length, direction, humanise readout.
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(16);
    auto* len = new QHBoxLayout;
    len->setSpacing(4);
    len->addWidget(new Caption([] { return QString("LEN"); }, [] { return ZelvarFonts::themed(9, QFont::Medium); },
                               [] { return ZelvarColors::textSecondary(); }, Qt::AlignLeft));
    QWidget* lenLcd = lcd([this] { return QString::number(model_.patternLength); }, 28);
    lenLcd->setObjectName("lenLcd");
    len->addWidget(lenLcd);
    QWidget* lenStep = stepper([this](int d) {
        edit([d](S& s) { s.patternLength = std::clamp<int64_t>(s.patternLength + d, 1, 32); });
    });
    lenStep->setObjectName("lenStepper");
    len->addWidget(lenStep);
    onRefresh(lenLcd, [lenLcd] { lenLcd->update(); });
    row2->addLayout(len);

    auto* dirs = new QHBoxLayout;
    dirs->setSpacing(3);
    for (int i = 0; i < 8; ++i) {
        const auto d = static_cast<S::Direction>(i);
        auto* sel = new MasterSelector(S::name(d), h);
        sel->setObjectName(QString("direction.") + S::name(d));
        connect(sel, &QAbstractButton::clicked, this, [this, d] { edit([d](S& s) { s.direction = d; }); });
        onRefresh(sel, [this, sel, d] { sel->setSelected(model_.direction == d); });
        dirs->addWidget(sel);
    }
    row2->addLayout(dirs);
    row2->addStretch(1);
    row2->addWidget(new Caption([] { return QString("HUMANIZE"); }, [] { return ZelvarFonts::themed(9, QFont::Medium); },
                                [] { return ZelvarColors::textSecondary(); }, Qt::AlignLeft));
    auto* hum = new Caption([this] { return masterarp::wholePercent(model_.humanize); },
                            [] { return ZelvarFonts::themed(10); }, [] { return masterGold(); }, Qt::AlignRight);
    hum->setObjectName("humanizeReadout");
    hum->setFixedWidth(32);
    onRefresh(hum, [hum] { hum->update(); });
    row2->addWidget(hum);
    col->addLayout(row2);
    onRefresh(status, [status] { status->update(); });
    return h;
}

} // namespace zv
