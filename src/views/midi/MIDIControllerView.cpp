#include "views/midi/MIDIControllerView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "state/MIDIControllerPanelModel.h"
#include "views/midi/AKAILayoutView.h"
#include "views/midi/LCXLLayoutView.h"
#include "views/midi/Launchkey49Canvas.h"
#include "views/midi/LaunchkeyFullView.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

QFont titleFont() { return ZelvarFonts::themed(12, QFont::Black, 1); }
QFont instrumentFont() { return ZelvarFonts::themed(10, QFont::Bold, 0.5); }
QFont countFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont buttonFont() { return ZelvarFonts::themed(8, QFont::Bold); }
QFont tabFont() { return ZelvarFonts::themed(9, QFont::Bold, 0.5); }
QFont eventFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont deviceFont() { return ZelvarFonts::themed(8, QFont::Medium); }

qreal lineHeight(const QFont& f) { return QFontMetricsF(f).height(); }
qreal advance(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

qreal topBarHeight()
{
    const qreal button = std::max(lineHeight(buttonFont()), SymbolImage::sideFor(8)) + 8;
    return 16 + std::max({lineHeight(titleFont()), lineHeight(instrumentFont()), button, 16.0});
}
qreal tabStripHeight() { return 12 + lineHeight(tabFont()) + 10; }
qreal bottomBarHeight() { return 12 + std::max(lineHeight(eventFont()), lineHeight(deviceFont())); }

QString panelModeSymbol(bool panelMode)
{
    return panelMode ? QStringLiteral("arrow.up.left.and.arrow.down.right") : QStringLiteral("sidebar.right");
}

// A scroll area without frame or background around one fixed-size child.
QScrollArea* scroller(QWidget* child, int padH, int padV, bool indicators)
{
    auto* inner = new QWidget;
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(padH, padV, padH, padV);
    l->addWidget(child, 0, indicators ? Qt::Alignment() : Qt::AlignHCenter | Qt::AlignTop);
    l->addStretch();
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inner);
    area->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    if (!indicators) area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

} // namespace

QString MIDIControllerView::instrumentLabel(InstrumentMode::Case mode)
{
    using C = InstrumentMode::Case;
    switch (mode) {
    case C::synth: return QStringLiteral("RIRODUREV");
    case C::arp: return QStringLiteral("ARP");
    case C::sculptor: return QStringLiteral("SCULPTOR");
    case C::arcade: return QStringLiteral("ARCADE");
    case C::fiber: return QStringLiteral("FIBER");
    case C::chorus: return QStringLiteral("CHORUS");
    case C::drums: return QStringLiteral("DRUMS");
    case C::fm: return QStringLiteral("FM SYNTH");
    case C::string: return QStringLiteral("STRING");
    case C::pluck: return QStringLiteral("PLUCK");
    case C::universal: return QStringLiteral("CORE");
    case C::wavetable: return QStringLiteral("WAVETABLE");
    case C::noe: return QStringLiteral("NOE");
    case C::gbp: return QStringLiteral("GBP");
    case C::hrs: return QStringLiteral("HRS");
    case C::binaural: return QStringLiteral("BINAURAL");
    case C::controller: return QStringLiteral("CONTROLLER");
    case C::analogArp: return QStringLiteral("ANALOG ARP");
    case C::quickArp: return QStringLiteral("QUICK ARP");
    case C::euclideanArp: return QStringLiteral("EUCLIDEAN");
    case C::chordArp: return QStringLiteral("CHORD ARP");
    case C::droneArp: return QStringLiteral("DRONE ARP");
    case C::randomArp: return QStringLiteral("RANDOM ARP");
    case C::bassArp: return QStringLiteral("BASS ARP");
    case C::none: return QStringLiteral("—");
    case C::choir: return QStringLiteral("CHOIR");
    case C::voice: return QStringLiteral("VOICE");
    case C::bullet: return QStringLiteral("BULLET");
    case C::vuzuveda: return QStringLiteral("VUZUVEDA");
    case C::metronome: return QStringLiteral("METRONOME");
    case C::custom: return QStringLiteral("DEZAVORORA");
    case C::vintagePoly: return QStringLiteral("VPOLY");
    }
    return QStringLiteral("—");
}

MIDIControllerView::MIDIControllerView(EngineState& state, Binding<bool> panelMode, QWidget* parent)
    : StateView(state, parent), panelMode_(std::move(panelMode)), model_(new MIDIControllerPanelModel(state, this)),
      badge_(new EnginePathBadge(state, this)), content_(new QStackedWidget(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto forward = [this](int id, float v) { state_.routeCC(id, v); };
    for (MIDIControllerTab t : midicontrollertab::allCases) {
        QWidget* page = nullptr;
        switch (t) {
        case MIDIControllerTab::launchkey: replicas_[size_t(t)] = new LaunchkeyFullView(state, forward); break;
        case MIDIControllerTab::akaiMidiMix: replicas_[size_t(t)] = new AKAILayoutView(state, forward); break;
        case MIDIControllerTab::lcxl: replicas_[size_t(t)] = new LCXLLayoutView(state, forward); break;
        case MIDIControllerTab::mapping:
            canvas_ = new Launchkey49Canvas(*model_, state.instrumentMode);
            break;
        }
        page = replicas_[size_t(t)] ? scroller(replicas_[size_t(t)], 20, 12, false) : scroller(canvas_, 8, 12, true);
        page->setAccessibleName(midicontrollertab::rawValue(t));
        content_->addWidget(page);
    }
    model_->onChange = [this] {
        update(topBarRect().toAlignedRect());
        if (activeTab_ == MIDIControllerTab::mapping) canvas_->update();
    };
    panelMode_.onChange(this, [this] { update(topBarRect().toAlignedRect()); });
    place();
}

MIDIControllerView::~MIDIControllerView() { model_->onChange = nullptr; }

QString MIDIControllerView::instrumentLabel() const { return instrumentLabel(state_.instrumentMode.kind); }

QString MIDIControllerView::bindingText() const { return QStringLiteral("%1 bindings").arg(model_->ccMappings.size()); }

QString MIDIControllerView::panelModeCaption() const
{
    return panelMode_.get() ? QStringLiteral("FULL") : QStringLiteral("PANEL");
}

QString MIDIControllerView::bottomText() const
{
    const auto& desc = state_.midiLastEventDesc.get();
    return desc ? QString::fromStdString(*desc) : QStringLiteral("No MIDI activity");
}

QString MIDIControllerView::deviceText() const
{
    QStringList names;
    for (const std::string& n : state_.midiDeviceNames.get()) names << QString::fromStdString(n);
    return names.join(QStringLiteral(", "));
}

void MIDIControllerView::setActiveTab(MIDIControllerTab t)
{
    activeTab_ = t;
    content_->setCurrentIndex(int(t));
    update(topBarRect().united(tabStripRect()).toAlignedRect());
}

QWidget* MIDIControllerView::tabContent(MIDIControllerTab t) const { return content_->widget(int(t)); }

QSize MIDIControllerView::minimumSizeHint() const
{
    return {320, int(std::ceil(topBarHeight() + tabStripHeight() + bottomBarHeight())) + 160};
}

QRectF MIDIControllerView::topBarRect() const { return QRectF(0, 0, width(), topBarHeight()); }
QRectF MIDIControllerView::tabStripRect() const { return QRectF(0, topBarHeight(), width(), tabStripHeight()); }
QRectF MIDIControllerView::bottomBarRect() const
{
    return QRectF(0, height() - bottomBarHeight(), width(), bottomBarHeight());
}

QRectF MIDIControllerView::tabRect(MIDIControllerTab t) const
{
    const QFont f = tabFont();
    qreal x = 14;
    const qreal h = lineHeight(f) + 10;
    for (MIDIControllerTab each : midicontrollertab::allCases) {
        const qreal w = advance(f, midicontrollertab::rawValue(each)) + 20;
        if (each == t) return QRectF(x, tabStripRect().top() + 6, w, h);
        x += w + 4;
    }
    return {};
}

QRectF MIDIControllerView::panelModeButtonRect() const
{
    const QFont f = buttonFont();
    const qreal symbol = SymbolImage::sideFor(8);
    const qreal w = 8 + symbol + 3 + advance(f, panelModeCaption()) + 8;
    const qreal h = std::max(lineHeight(f), symbol) + 8;
    return QRectF(width() - 14 - w, (topBarHeight() - h) / 2, w, h);
}

void MIDIControllerView::place()
{
    const QSize b = badge_->sizeHint();
    const qreal x = 14 + advance(titleFont(), QStringLiteral("MIDI CONTROLLERS")) + 6 + 7 + 6;
    badge_->setGeometry(int(std::round(x)), int(std::round((topBarHeight() - b.height()) / 2)), b.width(), b.height());
    const int top = int(std::ceil(tabStripRect().bottom()));
    content_->setGeometry(0, top, width(), std::max(0, int(bottomBarRect().top()) - top));
}

void MIDIControllerView::resizeEvent(QResizeEvent* e)
{
    StateView::resizeEvent(e);
    place();
}

void MIDIControllerView::changeEvent(QEvent* e)
{
    // The theme's type design changes the bars' metrics.
    if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::PaletteChange) place();
    StateView::changeEvent(e);
}

bool MIDIControllerView::event(QEvent* e)
{
    // The engine path badge asks for a new size when its label changes.
    if (e->type() == QEvent::LayoutRequest) place();
    return StateView::event(e);
}

void MIDIControllerView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    model_->shown();
}

void MIDIControllerView::hideEvent(QHideEvent* e)
{
    model_->hidden();
    StateView::hideEvent(e);
}

MIDIControllerViewSnapshot MIDIControllerView::read(const EngineState& s) const
{
    return {s.midiDeviceNames.get(), s.midiLastEventDesc.get(), s.midiActivityFlash.get(), s.instrumentMode.kind,
            panelMode_.get()};
}

void MIDIControllerView::apply(const MIDIControllerViewSnapshot& now, const MIDIControllerViewSnapshot& was)
{
    if (now.deviceNames != was.deviceNames || now.mode != was.mode || now.panelMode != was.panelMode)
        update(topBarRect().toAlignedRect());
    if (now.lastEventDesc != was.lastEventDesc || now.activityFlash != was.activityFlash || now.deviceNames != was.deviceNames)
        update(bottomBarRect().toAlignedRect());
    if (now.mode != was.mode && canvas_) canvas_->update();
}

void MIDIControllerView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return StateView::mousePressEvent(e);
    const QPointF at = e->position();
    if (panelModeButtonRect().contains(at)) {
        panelMode_.set(!panelMode_.get());
        update(topBarRect().toAlignedRect());
        return;
    }
    for (MIDIControllerTab t : midicontrollertab::allCases)
        if (tabRect(t).contains(at)) return setActiveTab(t);
    StateView::mousePressEvent(e);
}

void MIDIControllerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgPrimary());
    const QColor accent = midicontrollertab::accentColor(activeTab_);

    // Top bar.
    const QRectF top = topBarRect();
    p.fillRect(top, ZelvarColors::bgSecondary());
    p.fillRect(bottomLine(top), withOpacity(ZelvarColors::textDisabled(), 0.2));
    const qreal mid = top.center().y();
    const QString title = QStringLiteral("MIDI CONTROLLERS");
    p.setFont(titleFont());
    p.setPen(accent);
    qreal x = 14;
    p.drawText(QRectF(x, top.top(), advance(titleFont(), title) + 2, top.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += advance(titleFont(), title) + 6;
    p.setPen(Qt::NoPen);
    p.setBrush(state_.midiDeviceNames.get().empty() ? ZelvarColors::textDisabled() : ZelvarColors::midiGreen());
    p.drawEllipse(QRectF(x, mid - 3.5, 7, 7));
    p.setBrush(Qt::NoBrush);

    const QRectF button = panelModeButtonRect();
    p.fillPath(continuousRoundedRect(button, 3), ZelvarColors::bgElevated());
    const qreal symbol = SymbolImage::sideFor(8);
    SymbolImage::paint(p, QRectF(button.left() + 8, button.center().y() - symbol / 2, symbol, symbol),
                       panelModeSymbol(panelMode_.get()), ZelvarColors::textSecondary(), QFont::DemiBold);
    p.setFont(buttonFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(button.left() + 8 + symbol + 3, button.top(), button.width(), button.height()),
               Qt::AlignLeft | Qt::AlignVCenter, panelModeCaption());

    const QString count = bindingText();
    qreal right = button.left() - 6;
    const qreal countW = advance(countFont(), count);
    p.setFont(countFont());
    p.drawText(QRectF(right - countW - 1, top.top(), countW + 2, top.height()), Qt::AlignRight | Qt::AlignVCenter, count);
    right -= countW + 6;
    const QString label = instrumentLabel();
    const qreal labelW = advance(instrumentFont(), label);
    p.setFont(instrumentFont());
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(QRectF(right - labelW - 1, top.top(), labelW + 2, top.height()), Qt::AlignRight | Qt::AlignVCenter, label);

    // Tab strip.
    const QRectF strip = tabStripRect();
    p.fillRect(strip, withOpacity(ZelvarColors::bgSecondary(), 0.5));
    p.setFont(tabFont());
    for (MIDIControllerTab t : midicontrollertab::allCases) {
        const QRectF r = tabRect(t);
        const bool selected = t == activeTab_;
        const QColor tabAccent = midicontrollertab::accentColor(t);
        if (selected) {
            const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4);
            p.fillPath(shape, withOpacity(tabAccent, 0.12));
            p.strokePath(shape, QPen(withOpacity(tabAccent, 0.3), 1));
        }
        p.setPen(selected ? tabAccent : ZelvarColors::textDisabled());
        p.drawText(r, Qt::AlignCenter, midicontrollertab::rawValue(t));
    }

    // Bottom bar.
    const QRectF bottom = bottomBarRect();
    p.fillRect(bottom, ZelvarColors::bgSecondary());
    p.fillRect(topLine(bottom), withOpacity(ZelvarColors::textDisabled(), 0.1));
    const qreal bmid = bottom.center().y();
    qreal bx = 14;
    if (state_.midiLastEventDesc.get()) {
        p.setPen(Qt::NoPen);
        p.setBrush(state_.midiActivityFlash.get() ? ZelvarColors::midiGreen() : ZelvarColors::textDisabled());
        p.drawEllipse(QRectF(bx, bmid - 2.5, 5, 5));
        p.setBrush(Qt::NoBrush);
        bx += 5 + 8;
        p.setPen(ZelvarColors::textSecondary());
    } else {
        p.setPen(ZelvarColors::textDisabled());
    }
    p.setFont(eventFont());
    const QString devices = deviceText();
    const qreal devicesW = devices.isEmpty() ? 0 : advance(deviceFont(), devices);
    const qreal eventRight = width() - 14 - (devices.isEmpty() ? 0 : devicesW + 8);
    p.drawText(QRectF(bx, bottom.top(), std::max<qreal>(0, eventRight - bx), bottom.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(eventFont()).elidedText(bottomText(), Qt::ElideRight, std::max<qreal>(0, eventRight - bx)));
    if (!devices.isEmpty()) {
        p.setFont(deviceFont());
        p.setPen(ZelvarColors::textDisabled());
        const qreal w = std::min(devicesW + 1, width() - 28.0);
        p.drawText(QRectF(width() - 14 - w, bottom.top(), w, bottom.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetricsF(deviceFont()).elidedText(devices, Qt::ElideRight, w));
    }
}

} // namespace zv
