#include "views/instruments/arp/analog/AnalogStepGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "views/instruments/arp/analog/AnalogArpColors.h"
#include "views/instruments/arp/shared/ArpKit.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using namespace analogcolors;

namespace {

constexpr AnalogArpEditor::Lane kLanes[] = {AnalogArpEditor::Lane::accent, AnalogArpEditor::Lane::tie,
                                            AnalogArpEditor::Lane::transpose, AnalogArpEditor::Lane::ratchet,
                                            AnalogArpEditor::Lane::probability};

struct LaneInfo {
    const char* title;
    QColor (*color)();
    qreal dimmed;
};

LaneInfo info(AnalogArpEditor::Lane lane)
{
    switch (lane) {
    case AnalogArpEditor::Lane::accent: return {"ACCENT", accent, 0.2};
    case AnalogArpEditor::Lane::tie: return {"TIE / SLIDE", tie, 0.15};
    case AnalogArpEditor::Lane::transpose: return {"TRANSPOSE", transpose, 0.2};
    case AnalogArpEditor::Lane::ratchet: return {"RATCHET", ratchet, 0.2};
    case AnalogArpEditor::Lane::probability: return {"PROBABILITY", prob, 0.2};
    }
    return {"", silver, 0.2};
}

QColor stepFill(bool on, bool accented, bool playing)
{
    if (!on) return arpkit::grey(0.08);
    if (playing) return accented ? accent() : silver();
    return accented ? at(accent(), 0.5) : at(silver(), 0.35);
}

} // namespace

AnalogStepGrid::AnalogStepGrid(AnalogArpEditor& editor, std::function<void()> edited, QWidget* parent)
    : QWidget(parent), editor_(editor), edited_(std::move(edited))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(kHeight));
    setCursor(Qt::PointingHandCursor);
}

QRectF AnalogStepGrid::columnRect(int step) const
{
    const qreal w = (width() - 15 * 2.0) / 16.0;
    return {step * (w + 2), 0, w, kHeight};
}

QRectF AnalogStepGrid::gridCell(int step) const
{
    const QRectF c = columnRect(step);
    return {c.left(), 0, c.width(), 36};
}

qreal AnalogStepGrid::laneCellHeight(Lane lane)
{
    switch (lane) {
    case Lane::accent: return 8;
    case Lane::tie: return 4;
    case Lane::transpose: return 14;
    case Lane::ratchet: return 8;
    case Lane::probability: return 14;
    }
    return 8;
}

qreal AnalogStepGrid::laneTop(Lane lane) const
{
    qreal y = 46 + 8;
    for (Lane l : kLanes) {
        if (l == lane) return y;
        y += 12 + laneCellHeight(l) + 8;
    }
    return y;
}

QRectF AnalogStepGrid::laneCell(Lane lane, int step) const
{
    const QRectF c = columnRect(step);
    return {c.left(), laneTop(lane) + 12, c.width(), laneCellHeight(lane)};
}

void AnalogStepGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintGrid(p);
    for (Lane lane : kLanes) paintLane(p, lane);
}

void AnalogStepGrid::paintGrid(QPainter& p) const
{
    const AnalogArpModel& m = editor_.model();
    const QFont glyph = ZelvarFonts::system(6, QFont::Normal);
    const QFont probFont = ZelvarFonts::system(5, QFont::Medium, FontDesign::monospaced);
    const QFont numFont = ZelvarFonts::system(7, QFont::Medium, FontDesign::monospaced);
    for (int i = 0; i < AnalogArpModel::kSteps; ++i) {
        const auto k = size_t(i);
        const bool inRange = editor_.inRange(i);
        const bool on = m.stepEnabled[k];
        const bool playing = m.playingStep == i && inRange;
        const QRectF cell = gridCell(i);
        const QPainterPath shape = continuousRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 2);
        p.setOpacity(inRange ? 1 : 0.2);
        const qreal fillOpacity = on && m.stepProbability[k] <= 99 ? m.stepProbability[k] / 100.0 * 0.6 + 0.4 : 1;
        p.fillPath(shape, at(stepFill(on, m.stepAccents[k], playing), fillOpacity));
        if (on) {
            // Up to three marks, stacked in the middle of the cell.
            struct Mark {
                int kind;
                qreal h;
            };
            std::vector<Mark> marks;
            if (m.stepTranspose[k] != 0) marks.push_back({0, 7});
            if (m.stepRatchets[k] >= 2) marks.push_back({1, 2.5});
            if (m.stepProbability[k] <= 99) marks.push_back({2, 6});
            qreal total = 0;
            for (const Mark& mk : marks) total += mk.h;
            total += marks.empty() ? 0 : (marks.size() - 1);
            qreal y = cell.center().y() - total / 2;
            for (const Mark& mk : marks) {
                const QRectF r(cell.left(), y, cell.width(), mk.h);
                if (mk.kind == 0) {
                    p.setFont(glyph);
                    p.setPen(at(transpose(), 0.8));
                    p.drawText(r, Qt::AlignCenter, m.stepTranspose[k] > 0 ? QStringLiteral("▲") : QStringLiteral("▼"));
                } else if (mk.kind == 1) {
                    const int n = int(m.stepRatchets[k]);
                    const qreal w = n * 2.5 + (n - 1);
                    p.setPen(Qt::NoPen);
                    p.setBrush(at(ratchet(), 0.7));
                    for (int d = 0; d < n; ++d)
                        p.drawEllipse(QRectF(r.center().x() - w / 2 + d * 3.5, r.top(), 2.5, 2.5));
                } else {
                    p.setFont(probFont);
                    p.setPen(at(prob(), 0.7));
                    p.drawText(r, Qt::AlignCenter, QString::number(m.stepProbability[k]));
                }
                y += mk.h + 1;
            }
        }
        if (playing) p.strokePath(shape, QPen(silver(), 1.5));
        else if (inRange) p.strokePath(shape, QPen(at(silver(), 0.15), 0.5));
        else p.strokePath(shape, QPen(arpkit::grey(0.06), 0.5));
        p.setOpacity(1);
        p.setFont(numFont);
        p.setPen(playing ? silver() : at(dimSilver(), 0.5));
        p.drawText(QRectF(cell.left(), 36, cell.width(), 10), Qt::AlignCenter, QString::number(i + 1));
    }
}

void AnalogStepGrid::paintLane(QPainter& p, Lane lane) const
{
    const AnalogArpModel& m = editor_.model();
    const LaneInfo li = info(lane);
    p.setFont(ZelvarFonts::system(7, QFont::DemiBold, FontDesign::monospaced, 0.5));
    p.setPen(at(li.color(), 0.6));
    p.drawText(QRectF(0, laneTop(lane), width(), 10), Qt::AlignLeft | Qt::AlignVCenter, li.title);
    const QFont valueFont = ZelvarFonts::system(6, QFont::Medium, FontDesign::monospaced);
    for (int i = 0; i < AnalogArpModel::kSteps; ++i) {
        const auto k = size_t(i);
        const bool editable = editor_.laneEditable(lane, i);
        const QRectF r = laneCell(lane, i);
        p.setOpacity(editable ? 1 : li.dimmed);
        p.setPen(Qt::NoPen);
        switch (lane) {
        case Lane::accent:
            p.setBrush(m.stepAccents[k] && editor_.isOn(i) ? accent() : arpkit::grey(0.1));
            p.drawEllipse(QRectF(r.center().x() - 4, r.top(), 8, 8));
            break;
        case Lane::tie:
            p.fillPath(continuousRoundedRect(r, 1), m.stepTies[k] && editable ? tie() : arpkit::grey(0.1));
            break;
        case Lane::transpose: {
            const int64_t t = m.stepTranspose[k];
            p.fillPath(continuousRoundedRect(r, 1), arpkit::grey(t != 0 ? 0.08 : 0.04));
            p.setFont(valueFont);
            p.setPen(t != 0 ? transpose() : at(dimSilver(), 0.3));
            p.drawText(r, Qt::AlignCenter, t == 0 ? QStringLiteral("·") : (t > 0 ? "+" : "") + QString::number(t));
            break;
        }
        case Lane::ratchet: {
            const int n = int(std::clamp<int64_t>(m.stepRatchets[k], 1, 4));
            const qreal w = n * 3 + (n - 1);
            p.setBrush(n < 2 ? arpkit::grey(0.1) : ratchet());
            for (int d = 0; d < n; ++d)
                p.drawEllipse(QRectF(r.center().x() - w / 2 + d * 4, r.center().y() - 1.5, 3, 3));
            break;
        }
        case Lane::probability: {
            const int64_t pr = m.stepProbability[k];
            const qreal h = std::max(pr / 100.0 * 12, 2.0);
            p.fillPath(continuousRoundedRect(QRectF(r.left(), r.bottom() - h, r.width(), h), 1),
                       pr > 99 ? arpkit::grey(0.12) : at(prob(), 0.6));
            break;
        }
        }
    }
    p.setOpacity(1);
}

void AnalogStepGrid::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    for (int i = 0; i < AnalogArpModel::kSteps; ++i) {
        if (pos.x() < columnRect(i).left() || pos.x() > columnRect(i).right()) continue;
        if (gridCell(i).contains(pos)) {
            editor_.tapStep(i);
        } else {
            for (Lane lane : kLanes) {
                if (laneCell(lane, i).adjusted(0, -3, 0, 3).contains(pos)) editor_.tapLane(lane, i);
            }
        }
        if (edited_) edited_();
        update();
        return;
    }
}

} // namespace zv
