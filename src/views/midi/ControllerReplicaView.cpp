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

ControllerReplicaView::ControllerReplicaView(EngineState& state, const ReplicaSpec& spec, ParamChange onParamChange,
                                             QWidget* parent)
    : StateView(state, parent), spec_(spec), onParamChange_(std::move(onParamChange))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    const int p = spec.padding;
    column->setContentsMargins(p, int(std::ceil(headerHeight() + kHeaderAbove + kHeaderBelow + kBodyAbove)) + p, p, p);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto row = [&] {
        auto* r = new QHBoxLayout;
        r->setSpacing(spec.cellSpacing);
        column->addLayout(r);
        return r;
    };
    auto padRow = [&](std::vector<ControllerPad*>& into, const ReplicaSpec::Labels& labels, const QColor& color) {
        auto* r = row();
        for (int i = 0; i < 8; ++i) {
            ControllerPad* pad = spec.launchkeyPads ? new LaunchkeyPad(QString::fromLatin1(labels[size_t(i)]), color)
                                                    : new ControllerPad(QString::fromLatin1(labels[size_t(i)]), color);
            pad->setFixedSize(spec.padSize);
            r->addWidget(pad);
            into.push_back(pad);
        }
    };
    for (const ReplicaSpec::Row& spec_row : spec.rows) {
        switch (spec_row.kind) {
        case ReplicaSpec::RowKind::gap:
            column->addSpacing(spec_row.value);
            break;
        case ReplicaSpec::RowKind::knobs: {
            auto* r = row();
            const int knobRow = spec_row.value;
            for (int c = 0; c < 8; ++c) {
                const int id = spec.knobId(knobRow, c);
                auto* k = new InteractiveKnob(spec.knobColor(knobRow), caption(id), 135);
                k->setFixedWidth(spec.cellWidth);
                r->addWidget(k, 0, Qt::AlignTop);
                connect(k, &InteractiveKnob::edited, this, [this, knobRow, c, id](float v) {
                    edit([&](ControllerState& s) -> float& { return spec_.knob(s, knobRow, c); }, id, v);
                });
                knobs_.push_back(k);
                knobCells_.emplace_back(knobRow, c);
            }
            break;
        }
        case ReplicaSpec::RowKind::faders: {
            auto* r = row();
            for (int c = 0; c < 8; ++c) {
                const int id = spec.faderId(c);
                auto* f = new InteractiveFader(withOpacity(spec.accent, 0.7), caption(id));
                f->setFixedSize(spec.faderSize);
                r->addWidget(f);
                connect(f, &InteractiveFader::edited, this, [this, c, id](float v) {
                    edit([&](ControllerState& s) -> float& { return spec_.fader(s, c); }, id, v);
                });
                faders_.push_back(f);
            }
            break;
        }
        case ReplicaSpec::RowKind::upperPads:
            padRow(upper_, spec.upperLabels, spec.upperColor);
            break;
        case ReplicaSpec::RowKind::lowerPads:
            padRow(lower_, spec.lowerLabels, spec.lowerColor);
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
    return QRectF(0, top, spec_.bodyWidth(), height() - top);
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
    for (size_t i = 0; i < knobs_.size(); ++i) knobs_[i]->setValue(spec_.knob(s, knobCells_[i].first, knobCells_[i].second));
    for (size_t i = 0; i < faders_.size(); ++i) faders_[i]->setValue(spec_.fader(s, int(i)));
    for (size_t i = 0; i < upper_.size(); ++i) upper_[i]->setOn((s.*spec_.upperFlags)[i]);
    for (size_t i = 0; i < lower_.size(); ++i) lower_[i]->setOn((s.*spec_.lowerFlags)[i]);
}

void ControllerReplicaView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF header(0, kHeaderAbove, spec_.bodyWidth(), headerHeight());
    p.setFont(productFont());
    p.setPen(spec_.accent);
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(spec_.product));
    p.setFont(makerFont());
    p.setPen(withOpacity(spec_.accent, 0.4));
    p.drawText(header, Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(spec_.maker));
    const QPainterPath shape = continuousRoundedRect(body(), spec_.radius);
    p.fillPath(shape, spec_.surface);
    p.strokePath(shape, QPen(withOpacity(spec_.accent, 0.2), 1));
}

} // namespace zv
