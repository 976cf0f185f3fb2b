#include "views/instruments/arp/master/MasterStepGrid.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "views/instruments/arp/master/MasterArpFormat.h"
#include "views/instruments/arp/master/MasterPanelControls.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using S = ArpPatternEditorState;

namespace {
constexpr qreal kArrowWidth = 20, kSpacing = 2, kHeaderPad = 12, kRowGap = 6;

const S::Step* stepAt(const S& s, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(s.steps.size()) ? &s.steps[static_cast<std::size_t>(i)] : nullptr;
}
} // namespace

// ---- step row ------------------------------------------------------------------------------

MasterStepRow::MasterStepRow(S& state, ArpEngineCalls& calls, QWidget* parent)
    : QWidget(parent), state_(state), calls_(calls)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MasterStepRow::sizeHint() const
{
    return {16 * 24, int(kHeaderHeight + kRowGap + kCellHeight + kSpacing + kNumberHeight)};
}

QRectF MasterStepRow::leftArrow() const { return {0, kHeaderHeight + kRowGap, kArrowWidth, kCellHeight}; }

QRectF MasterStepRow::rightArrow() const
{
    return {width() - kArrowWidth, kHeaderHeight + kRowGap, kArrowWidth, kCellHeight};
}

QRectF MasterStepRow::cell(int64_t shown) const
{
    const int64_t count = state_.visibleEnd() - state_.visibleBegin();
    const qreal inner = width() - 2 * kArrowWidth - 2 * kSpacing;
    const qreal w = count > 0 ? (inner - kSpacing * qreal(count - 1)) / qreal(count) : 0;
    const qreal x = kArrowWidth + kSpacing + qreal(shown) * (w + kSpacing);
    return {x, kHeaderHeight + kRowGap, w, kCellHeight + kSpacing + kNumberHeight};
}

void MasterStepRow::paintCell(QPainter& p, int64_t index, const QRectF& r)
{
    const S::Step* st = stepAt(state_, index);
    if (!st) return;
    const bool inPattern = index < state_.patternLength;
    const bool beat = index % 4 == 0;
    const bool selected = state_.selectedStep && *state_.selectedStep == index;
    const bool playing = state_.isPlaying && state_.currentPlayStep == index;
    const QColor gold = masterGold();
    const QRectF plate(r.left(), r.top(), r.width(), kCellHeight);
    const QPainterPath platePath = continuousRoundedRect(plate, 3);

    p.save();
    p.setOpacity(inPattern ? 1.0 : 0.15);
    p.setClipRect(plate);
    p.fillPath(platePath, playing ? withOpacity(gold, 0.15) : withOpacity(Qt::white, beat ? 0.05 : 0.02));
    if (st->enabled && inPattern) {
        const qreal h = std::max(double(st->velocity) / 127.0 * 72.0, 3.0);
        const QRectF bar(plate.left() + 1, plate.bottom() - h, plate.width() - 2, h);
        const double hue = 0.12 + 0.08 * double(index % 16) / 16.0;
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, QColor::fromHsvF(float(hue), 0.8f, 1.0f));
        g.setColorAt(1, QColor::fromHsvF(float(hue), 0.9f, 0.7f));
        p.fillPath(continuousRoundedRect(bar, 2), g);
    }
    const QPointF bottomCentre(plate.center().x(), plate.bottom());
    auto badge = [&](const QString& text, QPointF centre, const QColor& fill, const QColor& ink, qreal pad) {
        const QFont font = ZelvarFonts::themed(7, QFont::Bold);
        const QFontMetricsF m(font);
        const qreal d = std::max(m.horizontalAdvance(text), m.height()) + 2 * pad;
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(centre, d / 2, d / 2);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d), Qt::AlignCenter, text);
    };
    if (st->ratchet >= 2)
        badge(QString::number(st->ratchet), bottomCentre + QPointF(6, -32), ZelvarColors::meterOrange(), Qt::white, 2);
    if (st->shape >= 0)
        badge(masterarp::shapeMark(st->shape), bottomCentre + QPointF(-6, -32), ZelvarColors::bgInset(), gold, 1);
    if (st->tie) {
        const qreal side = SymbolImage::sideFor(7);
        const QPointF c = bottomCentre + QPointF(6, -12);
        SymbolImage::paint(p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), "arrow.right",
                           ZelvarColors::accentWarm(), QFont::DemiBold);
    }
    p.setBrush(Qt::NoBrush);
    if (selected) {
        p.setPen(QPen(gold, 2));
        p.drawPath(continuousRoundedRect(plate.adjusted(1, 1, -1, -1), 3));
    }
    if (playing) {
        p.setPen(QPen(withOpacity(gold, 0.6), 1.5));
        p.drawPath(continuousRoundedRect(plate.adjusted(0.75, 0.75, -0.75, -0.75), 3));
    }
    p.restore();

    p.setFont(ZelvarFonts::themed(7, beat ? QFont::Bold : QFont::Normal));
    p.setPen(playing ? gold : ZelvarColors::textDisabled());
    p.drawText(QRectF(r.left(), plate.bottom() + kSpacing, r.width(), kNumberHeight), Qt::AlignCenter,
               QString::number(index + 1));
}

void MasterStepRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold = masterGold();
    // Header row.
    p.setFont(ZelvarFonts::themed(9, QFont::DemiBold, 1));
    p.setPen(ZelvarColors::textDisabled());
    const QRectF header(kHeaderPad, 0, width() - 2 * kHeaderPad, kHeaderHeight);
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, "STEP GRID");
    p.setFont(ZelvarFonts::themed(8, QFont::Medium));
    p.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
               masterarp::pageLabel(state_.scrollOffset, state_.patternLength));
    // Arrows.
    const qreal side = SymbolImage::sideFor(11);
    auto arrow = [&](const QRectF& r, const char* name, bool lit) {
        SymbolImage::paint(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), name,
                           lit ? gold : ZelvarColors::textDisabled(), QFont::Bold);
    };
    arrow(leftArrow(), "chevron.left", state_.scrollOffset >= 1);
    arrow(rightArrow(), "chevron.right", state_.scrollOffset + S::kPageSize < state_.patternLength);
    // Cells.
    for (int64_t i = state_.visibleBegin(); i < state_.visibleEnd(); ++i) paintCell(p, i, cell(i - state_.visibleBegin()));
}

void MasterStepRow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF at = e->position();
    if (leftArrow().contains(at)) {
        if (!state_.canScrollLeft()) return;
        state_.scrollLeft();
        state_.announce();
        return;
    }
    if (rightArrow().contains(at)) {
        if (!state_.canScrollRight()) return;
        state_.scrollRight();
        state_.announce();
        return;
    }
    for (int64_t i = state_.visibleBegin(); i < state_.visibleEnd(); ++i) {
        const QRectF c = cell(i - state_.visibleBegin());
        if (QRectF(c.left(), c.top(), c.width(), kCellHeight).contains(at)) {
            clickStep(i);
            return;
        }
    }
}

void MasterStepRow::clickStep(int64_t index)
{
    if (index >= state_.patternLength) return;
    if (state_.selectedStep && *state_.selectedStep == index) {
        state_.toggleStep(index);
        ZV_ARP_CALL(calls_, setArpStepEnabled, index, state_.steps[static_cast<std::size_t>(index)].enabled);
    } else {
        state_.selectedStep = index;
    }
    state_.announce();
}

// ---- selected-step strip -----------------------------------------------------------------

namespace {
RaisedButton* stripButton(const QString& text, ColorRef active, QWidget* parent)
{
    auto* b = new RaisedButton(text, parent);
    b->setCornerRadius(3);
    b->setPadding({8, 3, 8, 3});
    b->setActiveColor(active);
    b->setForeground(&ThemePalette::textDisabled);
    b->setActiveForeground(active);
    return b;
}
} // namespace

SelectedStepStrip::SelectedStepStrip(S& state, ArpEngineCalls& calls, QWidget* parent)
    : QWidget(parent), state_(state), calls_(calls)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addStretch(1);
    enable_ = stripButton("OFF", &ThemePalette::playGreen, this);
    enable_->setObjectName("stepEnable");
    tie_ = stripButton("TIE", &ThemePalette::accentWarm, this);
    tie_->setObjectName("stepTie");
    row->addWidget(enable_);
    row->addWidget(tie_);
    setMinimumHeight(32);
    connect(enable_, &QAbstractButton::clicked, this, [this] {
        if (!state_.selectedStep) return;
        const int64_t i = *state_.selectedStep;
        state_.toggleStep(i);
        ZV_ARP_CALL(calls_, setArpStepEnabled, i, state_.steps[static_cast<std::size_t>(i)].enabled);
        state_.announce();
    });
    connect(tie_, &QAbstractButton::clicked, this, [this] {
        if (!state_.selectedStep) return;
        const int64_t i = *state_.selectedStep;
        S::Step& st = state_.steps[static_cast<std::size_t>(i)];
        st.tie = !st.tie;
        ZV_ARP_CALL(calls_, setArpStepTie, i, st.tie);
        state_.announce();
    });
    refresh();
}

QStringList SelectedStepStrip::values() const
{
    const S::Step* st = state_.selectedStep ? stepAt(state_, *state_.selectedStep) : nullptr;
    if (!st) return {};
    return {QString::number(st->velocity), masterarp::gatePercent(st->gate), masterarp::transpose(st->transpose),
            QString::number(st->probability) + "%", QString::number(st->ratchet)};
}

void SelectedStepStrip::refresh()
{
    const S::Step* st = state_.selectedStep ? stepAt(state_, *state_.selectedStep) : nullptr;
    setVisible(st != nullptr);
    if (!st) return;
    const QFont f = ZelvarFonts::themed(9, QFont::Bold);
    enable_->setLabelFont(f);
    tie_->setLabelFont(f);
    enable_->setText(st->enabled ? "ON" : "OFF");
    enable_->setActive(st->enabled);
    tie_->setActive(st->tie);
    update();
}

void SelectedStepStrip::paintEvent(QPaintEvent*)
{
    const S::Step* st = state_.selectedStep ? stepAt(state_, *state_.selectedStep) : nullptr;
    if (!st) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgSurface());
    qreal x = 12;
    const QString title = QStringLiteral("STEP %1").arg(*state_.selectedStep + 1);
    const QFont tf = ZelvarFonts::themed(10, QFont::Bold);
    p.setFont(tf);
    p.setPen(masterGold());
    const qreal tw = QFontMetricsF(tf).horizontalAdvance(title);
    p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += tw + 12;
    static const char* labels[] = {"VEL", "GATE", "TRANS", "PROB", "RATCH"};
    const QStringList v = values();
    const QFont lf = ZelvarFonts::themed(7, QFont::Medium), vf = ZelvarFonts::themed(9, QFont::DemiBold);
    for (int k = 0; k < 5; ++k) {
        const qreal w = std::max(QFontMetricsF(lf).horizontalAdvance(labels[k]), QFontMetricsF(vf).horizontalAdvance(v[k]));
        const qreal lh = QFontMetricsF(lf).height(), vh = QFontMetricsF(vf).height();
        const qreal top = (height() - lh - 1 - vh) / 2;
        p.setFont(lf);
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QRectF(x, top, w, lh), Qt::AlignCenter, labels[k]);
        p.setFont(vf);
        p.setPen(ZelvarColors::textPrimary());
        p.drawText(QRectF(x, top + lh + 1, w, vh), Qt::AlignCenter, v[k]);
        x += w + 12;
    }
}

// ---- grid --------------------------------------------------------------------------------------

MasterStepGrid::MasterStepGrid(S& state, ArpEngineCalls& calls, QWidget* parent) : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 10, 0, 10);
    col->setSpacing(6);
    row_ = new MasterStepRow(state, calls, this);
    strip_ = new SelectedStepStrip(state, calls, this);
    col->addWidget(row_);
    col->addWidget(strip_);
}

void MasterStepGrid::refresh()
{
    row_->update();
    strip_->refresh();
}

void MasterStepGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillRect(r, ZelvarColors::bgPrimary());
    ZelvarEffects::slotInset(p, r, 0);
    ZelvarEffects::shineTop(p, r, 0.05, 0);
}

} // namespace zv
