#include "views/midi/ControllerReplicaView.h"

#include <QBoxLayout>
#include <QPainter>

#include "state/ControllerParamIds.h"
#include "views/controls/ControllerPad.h"
#include "views/controls/InteractiveFader.h"
#include "views/controls/InteractiveKnob.h"
#include "views/controls/LaunchkeyPad.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont productFont() { return ZelvarFonts::themed(10, QFont::Bold, 1.2); }
QFont makerFont() { return ZelvarFonts::themed(9, QFont::DemiBold, 1); }
constexpr qreal kHeaderAbove = 16, kHeaderBelow = 8, kBodyAbove = 10;
} // namespace

QString ControllerReplicaView::caption(int id)
{
    const auto& labels = controllerParamLabel();
    if (auto it = labels.find(id); it != labels.end()) return QString::fromStdString(it->second);
    return QStringLiteral("P%1").arg(id);
}

ControllerReplicaView::ControllerReplicaView(EngineState& state, const ReplicaLayout& design, ParamChange onParamChange,
                                             QWidget* parent)
    : StateView(state, parent), layout_(design), onParamChange_(std::move(onParamChange))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    const int p = design.padding;
    column->setContentsMargins(p, int(std::ceil(headerHeight() + kHeaderAbove + kHeaderBelow + kBodyAbove)) + p, p, p);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto row = [&] {
        auto* r = new QHBoxLayout;
        r->setSpacing(design.cellSpacing);
        column->addLayout(r);
        return r;
    };
    auto padRow = [&](std::vector<ControllerPad*>& into, const ReplicaLayout::Labels& labels, const QColor& color) {
        auto* r = row();
        for (int i = 0; i < 8; ++i) {
            ControllerPad* pad = design.launchkeyPads ? new LaunchkeyPad(QString::fromLatin1(labels[size_t(i)]), color)
                                                    : new ControllerPad(QString::fromLatin1(labels[size_t(i)]), color);
            pad->setFixedSize(design.padSize);
            r->addWidget(pad);
            into.push_back(pad);
        }
    };
    for (const ReplicaLayout::Row& item : design.rows) {
        switch (item.kind) {
        case ReplicaLayout::RowKind::gap:
            column->addSpacing(item.value);
            break;
        case ReplicaLayout::RowKind::knobs: {
            auto* r = row();
            const int knobRow = item.value;
            for (int c = 0; c < 8; ++c) {
                const int id = design.knobId(knobRow, c);
                auto* k = new InteractiveKnob(design.knobColor(knobRow), caption(id), 135);
                k->setFixedWidth(design.cellWidth);
                r->addWidget(k, 0, Qt::AlignTop);
                connect(k, &InteractiveKnob::edited, this, [this, knobRow, c, id](float v) {
                    edit([&](ControllerState& s) -> float& { return layout_.knob(s, knobRow, c); }, id, v);
                });
                knobs_.push_back(k);
                knobCells_.emplace_back(knobRow, c);
            }
            break;
        }
        case ReplicaLayout::RowKind::faders: {
            auto* r = row();
            for (int c = 0; c < 8; ++c) {
                const int id = design.faderId(c);
                auto* f = new InteractiveFader(withOpacity(design.accent, 0.7), caption(id));
                f->setFixedSize(design.faderSize);
                r->addWidget(f);
                connect(f, &InteractiveFader::edited, this, [this, c, id](float v) {
                    edit([&](ControllerState& s) -> float& { return layout_.fader(s, c); }, id, v);
                });
                faders_.push_back(f);
            }
            break;
        }
        case ReplicaLayout::RowKind::upperPads:
            padRow(upper_, design.upperLabels, design.upperColor);
            break;
        case ReplicaLayout::RowKind::lowerPads:
            padRow(lower_, design.lowerLabels, design.lowerColor);
            break;
        }
    }
}

qreal ControllerReplicaView::headerHeight() const
{
    return std::max(QFontMetricsF(productFont()).height(), QFontMetricsF(makerFont()).height());
}

QRectF ControllerReplicaView::body() const
{
    const qreal top = kHeaderAbove + headerHeight() + kHeaderBelow + kBodyAbove;
    return QRectF(0, top, layout_.bodyWidth(), height() - top);
}

void ControllerReplicaView::edit(const std::function<float&(ControllerState&)>& element, int id, float v)
{
    state_.controllerState.modify([&](auto& p) { element(*p) = v; });
    if (onParamChange_) onParamChange_(id, v);
}

ControllerState ControllerReplicaView::read(const EngineState& s) const
{
    const auto& p = s.controllerState.get();
    return p ? *p : ControllerState{};
}

void ControllerReplicaView::apply(const ControllerState& now, const ControllerState&)
{
    ControllerState s = now;
    for (size_t i = 0; i < knobs_.size(); ++i) knobs_[i]->setValue(layout_.knob(s, knobCells_[i].first, knobCells_[i].second));
    for (size_t i = 0; i < faders_.size(); ++i) faders_[i]->setValue(layout_.fader(s, int(i)));
    for (size_t i = 0; i < upper_.size(); ++i) upper_[i]->setOn((s.*layout_.upperFlags)[i]);
    for (size_t i = 0; i < lower_.size(); ++i) lower_[i]->setOn((s.*layout_.lowerFlags)[i]);
}

void ControllerReplicaView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF header(0, kHeaderAbove, layout_.bodyWidth(), headerHeight());
    p.setFont(productFont());
    p.setPen(layout_.accent);
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(layout_.product));
    p.setFont(makerFont());
    p.setPen(withOpacity(layout_.accent, 0.4));
    p.drawText(header, Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(layout_.maker));
    const QPainterPath shape = continuousRoundedRect(body(), layout_.radius);
    p.fillPath(shape, layout_.surface);
    p.strokePath(shape, QPen(withOpacity(layout_.accent, 0.2), 1));
}

} // namespace zv
