#include "views/pianoroll/NotePropertiesStrip.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "views/pianoroll/PianoRollEditor.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPadding = 8, kHeader = 60, kFieldGap = 16;

QFont labelFont() { return ZelvarFonts::themed(7, QFont::Bold, 0.5); }
QFont valueFont() { return ZelvarFonts::themed(11, QFont::DemiBold); }
QFont detailFont() { return ZelvarFonts::themed(7); }

qreal fieldWidth(const NotePropertiesStrip::Field& f)
{
    qreal w = QFontMetricsF(valueFont()).horizontalAdvance(f.value);
    if (!f.detail.isEmpty()) w += 3 + QFontMetricsF(detailFont()).horizontalAdvance(f.detail);
    return std::max(w, QFontMetricsF(labelFont()).horizontalAdvance(f.label));
}

} // namespace

NotePropertiesStrip::NotePropertiesStrip(PianoRollEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setFixedHeight(int(kHeight));
    connect(&editor_, &PianoRollEditor::changed, this, qOverload<>(&QWidget::update));
}

std::vector<NotePropertiesStrip::Field> NotePropertiesStrip::fields() const
{
    const auto sel = editor_.selectedNotes();
    if (sel.size() == 1) {
        const PianoRollNote& n = *sel.front();
        return {{"PITCH", pianoroll::noteName(n.note), QString("(%1)").arg(n.note)},
                {"VEL", QString::number(n.velocity), {}},
                {"START", QString::asprintf("%.2f", n.startBeat), "beats"},
                {"DUR", QString::asprintf("%.3f", n.durationBeats), "beats"}};
    }
    if (sel.size() >= 2) {
        int lo = 127, hi = 0, sum = 0;
        for (const PianoRollNote* n : sel) {
            lo = std::min<int>(lo, n->note);
            hi = std::max<int>(hi, n->note);
            sum += n->velocity;
        }
        return {{"RANGE", pianoroll::noteName(lo) + "-" + pianoroll::noteName(hi), {}},
                {"AVG VEL", QString::number(sum / int(sel.size())), {}},
                {"COUNT", QString::number(sel.size()), "notes"}};
    }
    return {};
}

qreal NotePropertiesStrip::fieldsRight() const
{
    qreal x = kPadding + kHeader;
    for (const Field& f : fields()) x += fieldWidth(f) + kFieldGap;
    return x;
}

QRectF NotePropertiesStrip::presetRect(std::size_t index) const
{
    if (editor_.selectedNotes().size() != 1 || index >= kPresets.size()) return {};
    const qreal left = fieldsRight() + 1 + kFieldGap; // after the divider
    return QRectF(left + qreal(index) * (24 + 4), (height() - 18) / 2, 24, 18);
}

void NotePropertiesStrip::mousePressEvent(QMouseEvent* e)
{
    const auto sel = editor_.selectedNotes();
    if (e->button() != Qt::LeftButton || sel.size() != 1) return;
    const std::string id = sel.front()->id;
    for (std::size_t i = 0; i < kPresets.size(); ++i)
        if (presetRect(i).contains(e->position())) {
            editor_.setVelocity(id, uint8_t(kPresets[i]));
            return;
        }
}

void NotePropertiesStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    p.fillRect(rect(), QColor::fromRgbF(0.055f, 0.055f, 0.10f));
    p.fillRect(QRectF(0, 0, width(), 1), ZelvarColors::metalDark());
    // Header column: symbol over the count.
    const QFont countFont = ZelvarFonts::themed(8, QFont::Bold);
    const qreal side = SymbolImage::sideFor(10), countH = QFontMetricsF(countFont).height();
    const qreal top = (h - side - 2 - countH) / 2;
    SymbolImage::paint(p, QRectF(kPadding + (kHeader - side) / 2, top, side, side), "note.text", ZelvarColors::accentPrimary());
    p.setFont(countFont);
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(kPadding, top + side + 2, kHeader, countH), Qt::AlignCenter,
               QString::number(editor_.selectedNotes().size()));
    // Fields.
    qreal x = kPadding + kHeader;
    const QFontMetricsF lm(labelFont()), vm(valueFont());
    const qreal fy = (h - (lm.height() + 2 + vm.height())) / 2;
    for (const Field& f : fields()) {
        p.setFont(labelFont());
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(QPointF(x, fy + lm.ascent()), f.label);
        p.setFont(valueFont());
        p.setPen(ZelvarColors::textPrimary());
        const qreal base = fy + lm.height() + 2 + vm.ascent();
        p.drawText(QPointF(x, base), f.value);
        if (!f.detail.isEmpty()) {
            p.setFont(detailFont());
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QPointF(x + vm.horizontalAdvance(f.value) + 3, base), f.detail);
        }
        x += fieldWidth(f) + kFieldGap;
    }
    const auto sel = editor_.selectedNotes();
    if (sel.size() != 1) return;
    p.fillRect(QRectF(x, (h - 28) / 2, 1, 28), ZelvarColors::metalDark());
    p.setFont(ZelvarFonts::themed(7, QFont::Medium));
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
        const QRectF b = presetRect(i);
        const bool on = sel.front()->velocity == kPresets[i];
        QPainterPath bg;
        bg.addRoundedRect(b, 2, 2);
        p.fillPath(bg, on ? withOpacity(ZelvarColors::accentPrimary(), 0.15) : ZelvarColors::bgElevated());
        p.setPen(on ? ZelvarColors::accentPrimary() : ZelvarColors::metalHighlight());
        p.drawText(b, Qt::AlignCenter, QString::number(kPresets[i]));
    }
}

} // namespace zv
