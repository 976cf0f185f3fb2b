#include "views/midi/MacroView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "views/controls/DragValue.h"
#include "views/midi/MidiInkLabel.h"
#include "views/midi/MidiPillButton.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

QFont themed(qreal size, QFont::Weight weight, qreal tracking = 0) { return ZelvarFonts::themed(size, weight, tracking); }

QColor alpha(QColor c, qreal a) {
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QString fixed2(double v) { return QString::asprintf("%.2f", v); }

// The title bar of the panel.
class SectionHeader : public QWidget {
public:
    SectionHeader(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
        setFixedHeight(int(std::ceil(8 + QFontMetricsF(themed(9, QFont::Bold, 2)).height() + 8)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ZelvarColors::bgElevated());
        p.fillRect(QRectF(0, height() - 1, width(), 1), ZelvarColors::metalDark());
        p.setFont(themed(9, QFont::Bold, 2));
        p.setPen(ZelvarColors::metalLight());
        p.drawText(QRectF(rect()).adjusted(12, 8, -12, -8), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    QString title_;
};

// The 60-point macro knob: a 270° track, the value arc and the indicator dot. A vertical drag
// sets the value: 200 points cover the whole range, up raises it.
class MacroKnob : public QWidget {
public:
    static constexpr qreal kSize = 60;

    MacroKnob(std::function<void(float)> onEdit, QWidget* parent) : QWidget(parent), onEdit_(std::move(onEdit)) {
        setFixedSize(int(kSize), int(kSize));
        setCursor(Qt::SizeVerCursor);
    }
    void setValue(float v) {
        if (v == value_) return;
        value_ = v;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(2, 2, kSize - 4, kSize - 4); // the strokes stay inside the frame
        const qreal sweep = value_ * 270.0;
        // Qt measures angles counter-clockwise from 3 o'clock; the design clockwise.
        QPen track(ZelvarColors::bgInset(), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        p.setPen(track);
        p.drawArc(circle, int(-135 * 16), int(-270 * 16));
        if (sweep > 0) {
            QLinearGradient g(0, 0, kSize, 0);
            g.setColorAt(0, ZelvarColors::accentPrimary());
            g.setColorAt(1, ZelvarColors::accentWarm());
            QPen glow(alpha(ZelvarColors::accentPrimary(), 0.3), 8, Qt::SolidLine, Qt::RoundCap);
            p.setPen(glow);
            p.drawArc(circle, int(-135 * 16), int(-sweep * 16));
            p.setPen(QPen(QBrush(g), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(circle, int(-135 * 16), int(-sweep * 16));
        }
        const qreal a = qDegreesToRadians(135.0 + sweep);
        const QPointF c(kSize / 2 + 22 * std::cos(a), kSize / 2 + 22 * std::sin(a));
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::metalLight());
        p.drawEllipse(c, 3, 3);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        drag_.begin(e->position(), value_);
        moved_ = false;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!drag_.active()) return;
        const QPointF t = drag_.translation(e->position());
        if (!moved_ && std::hypot(t.x(), t.y()) < 1) return;
        moved_ = true;
        const double v = std::clamp(drag_.vertical(e->position(), -MacroView::kValuePerPoint), 0.0, 1.0);
        onEdit_(float(v));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        drag_.end();
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }

private:
    std::function<void(float)> onEdit_;
    float value_ = -1;
    DragValue drag_;
    bool moved_ = false;
};

// The name of a card; a double click opens the name field.
class NameLabel : public MidiInkLabel {
public:
    NameLabel(std::function<void()> onDoubleClick, QWidget* parent)
        : MidiInkLabel(QString(), themed(10, QFont::Bold, 1), [] { return ZelvarColors::metalLight(); }, parent),
          onDoubleClick_(std::move(onDoubleClick)) {
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        e->accept();
        onDoubleClick_();
    }

private:
    std::function<void()> onDoubleClick_;
};

// One row of the target list.
class TargetRow : public QWidget {
public:
    TargetRow(std::function<void()> onRemove, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 4, 12, 4);
        row->setSpacing(8);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        title_ = new MidiInkLabel(QString(), themed(10, QFont::DemiBold), [] { return ZelvarColors::metalLight(); }, this);
        texts->addWidget(title_);
        auto* range = new QHBoxLayout();
        range->setSpacing(8);
        min_ = new MidiInkLabel(QString(), themed(8, QFont::Normal), [] { return ZelvarColors::textSecondary(); }, this);
        max_ = new MidiInkLabel(QString(), themed(8, QFont::Normal), [] { return ZelvarColors::textSecondary(); }, this);
        range->addWidget(min_);
        range->addWidget(max_);
        range->addStretch(1);
        texts->addLayout(range);
        row->addLayout(texts);
        row->addStretch(1);
        output_ = new MidiInkLabel(QString(), themed(10, QFont::DemiBold), [] { return ZelvarColors::lcdDim(); }, this);
        row->addWidget(output_, 0, Qt::AlignVCenter);
        remove_ = new MidiPillButton(QString(), themed(8, QFont::Bold), this);
        remove_->setSymbol(QStringLiteral("xmark"), 8);
        remove_->setShape(0, 6, 6);
        remove_->setColors([] { return alpha(ZelvarColors::recordRed(), 0.6); }, [] { return QColor(Qt::transparent); });
        remove_->setFixedSize(20, 20);
        row->addWidget(remove_, 0, Qt::AlignVCenter);
        connect(remove_, &QAbstractButton::clicked, this, std::move(onRemove));
    }
    void present(const MacroTarget& t, float value) {
        title_->setText(QStringLiteral("Track %1, Param %2").arg(t.trackIndex).arg(t.paramIndex));
        min_->setText(QStringLiteral("min: ") + fixed2(t.minVal));
        max_->setText(QStringLiteral("max: ") + fixed2(t.maxVal));
        output_->setText(fixed2(double(t.minVal) + double(value) * (double(t.maxVal) - double(t.minVal))));
    }
    MacroTargetSection::RowText texts() const { return {title_->text(), min_->text(), max_->text(), output_->text()}; }
    MidiPillButton* remove() const { return remove_; }

private:
    MidiInkLabel* title_;
    MidiInkLabel* min_;
    MidiInkLabel* max_;
    MidiInkLabel* output_;
    MidiPillButton* remove_;
};

} // namespace

// ---- card ----------------------------------------------------------------------------------

MacroKnobCard::MacroKnobCard(MacroView& view, EngineState& state, int index, QWidget* parent)
    : QWidget(parent), view_(view), index_(index) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    name_ = new NameLabel([this] { view_.beginRename(index_); }, this);
    column->addWidget(name_);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Name"));
    field_->setFrame(false);
    field_->setFont(themed(10, QFont::Bold));
    field_->setAlignment(Qt::AlignCenter);
    field_->hide();
    column->addWidget(field_);
    connect(field_, &QLineEdit::returnPressed, this, [this] { view_.commitRename(field_->text()); });
    knob_ = new MacroKnob([&state, index](float v) { state.setMacroValue(index, v); }, this);
    column->addWidget(knob_, 0, Qt::AlignHCenter);
    percent_ = new MidiInkLabel(QString(), themed(10, QFont::DemiBold), [] { return ZelvarColors::lcdText(); }, this);
    static_cast<MidiInkLabel*>(percent_)->setAlignment(Qt::AlignCenter);
    column->addWidget(percent_);
    count_ = new MidiInkLabel(QString(), themed(8, QFont::Medium), [] { return ZelvarColors::textSecondary(); }, this);
    static_cast<MidiInkLabel*>(count_)->setAlignment(Qt::AlignCenter);
    column->addWidget(count_);
}

void MacroKnobCard::present(const PerformanceMacro& macro, bool selected, bool renaming) {
    value_ = macro.value;
    static_cast<NameLabel*>(name_)->setText(QString::fromStdString(macro.name).toUpper());
    static_cast<MacroKnob*>(knob_)->setValue(macro.value);
    static_cast<MidiInkLabel*>(percent_)->setText(QString::asprintf("%.0f%%", double(macro.value) * 100));
    static_cast<MidiInkLabel*>(count_)->setText(QStringLiteral("%1 targets").arg(macro.targets.size()));
    if (renaming != field_->isVisible()) {
        QPalette pal = field_->palette();
        pal.setColor(QPalette::Text, ZelvarColors::lcdText());
        pal.setColor(QPalette::Base, Qt::transparent);
        field_->setPalette(pal);
        field_->setVisible(renaming);
        name_->setVisible(!renaming);
        if (renaming) field_->setFocus();
    }
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

QString MacroKnobCard::nameText() const { return static_cast<NameLabel*>(name_)->text(); }
QString MacroKnobCard::percentText() const { return static_cast<MidiInkLabel*>(percent_)->text(); }
QString MacroKnobCard::targetsText() const { return static_cast<MidiInkLabel*>(count_)->text(); }
QWidget* MacroKnobCard::nameLabel() const { return name_; }

void MacroKnobCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3); // room for the selected glow
    const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6);
    if (selected_)
        for (qreal spread = 6; spread > 0; spread -= 2)
            p.strokePath(shape, QPen(alpha(ZelvarColors::accentPrimary(), 0.15 * (1 - spread / 7) * 0.5), spread));
    p.fillPath(shape, selected_ ? ZelvarColors::bgElevated() : ZelvarColors::bgSurface());
    p.strokePath(shape, QPen(selected_ ? alpha(ZelvarColors::accentPrimary(), 0.4) : ZelvarColors::metalDark(), 1));
}

void MacroKnobCard::mousePressEvent(QMouseEvent* e) { e->accept(); }

void MacroKnobCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) view_.toggleSelection(index_);
}

// ---- target section --------------------------------------------------------------------------

MacroTargetSection::MacroTargetSection(EngineState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 0, 12, 0);
    header->addWidget(new MidiInkLabel(QStringLiteral("MAPPED TARGETS"), themed(8, QFont::Bold, 1),
                                       [] { return alpha(ZelvarColors::metalLight(), 0.7); }, this));
    header->addStretch(1);
    add_ = new MidiPillButton(QStringLiteral("ADD"), themed(9, QFont::Bold), this);
    add_->setSymbol(QStringLiteral("plus"), 8);
    add_->setShape(3, 8, 4);
    add_->setColors([] { return ZelvarColors::playGreen(); }, [] { return ZelvarColors::bgElevated(); });
    add_->setOutline([] { return alpha(ZelvarColors::playGreen(), 0.3); });
    header->addWidget(add_);
    column->addLayout(header);
    empty_ = new MidiInkLabel(QStringLiteral("No targets mapped. Tap + ADD to map a parameter."),
                              ZelvarFonts::system(9, QFont::Normal), [] { return ZelvarColors::textDisabled(); }, this);
    empty_->setContentsMargins(12, 8, 12, 8);
    auto* emptyRow = new QHBoxLayout();
    emptyRow->setContentsMargins(12, 8, 12, 8);
    emptyRow->addWidget(empty_);
    column->addLayout(emptyRow);
    rows_ = new QVBoxLayout();
    rows_->setSpacing(8);
    column->addLayout(rows_);
    connect(add_, &QAbstractButton::clicked, this, [this] {
        MacroTarget t; // a fresh id, track 0, parameter 0, range 0 to 1
        t.id = QUuid::createUuid();
        state_.addMacroTarget(macroIndex_, t);
    });
}

void MacroTargetSection::present(int64_t macroIndex, const PerformanceMacro& macro) {
    macroIndex_ = macroIndex;
    macro_ = macro;
    std::vector<QUuid> ids;
    for (const MacroTarget& t : macro.targets) ids.push_back(t.id);
    if (ids != shownIds_) {
        for (QWidget* w : rowWidgets_) delete w;
        rowWidgets_.clear();
        for (const MacroTarget& t : macro.targets) {
            const QUuid id = t.id;
            auto* row = new TargetRow([this, id] { state_.removeMacroTarget(macroIndex_, id); }, this);
            rows_->addWidget(row);
            rowWidgets_.push_back(row);
        }
        shownIds_ = std::move(ids);
    }
    for (std::size_t i = 0; i < rowWidgets_.size(); ++i)
        static_cast<TargetRow*>(rowWidgets_[i])->present(macro.targets[i], macro.value);
    empty_->setVisible(macro.targets.empty());
}

std::vector<MacroTargetSection::RowText> MacroTargetSection::rowTexts() const {
    std::vector<RowText> out;
    for (QWidget* w : rowWidgets_) out.push_back(static_cast<TargetRow*>(w)->texts());
    return out;
}

MidiPillButton* MacroTargetSection::removeButton(int row) const {
    return static_cast<TargetRow*>(rowWidgets_.at(std::size_t(row)))->remove();
}

bool MacroTargetSection::showsEmptyText() const { return !empty_->isHidden(); }

void MacroTargetSection::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(QRectF(rect()), 6), ZelvarColors::bgSurface());
}

// ---- panel -----------------------------------------------------------------------------------

MacroView::MacroView(EngineState& state, QWidget* parent) : StateView(state, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("PERFORMANCE MACROS"), this));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget(scroll);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 12);
    stack->setSpacing(12);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(12, 12, 12, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    for (int i = 0; i < kMaxCards; ++i) {
        auto* card = new MacroKnobCard(*this, state, i, body);
        cards_.push_back(card);
        grid->addWidget(card, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    stack->addLayout(grid);
    targets_ = new MacroTargetSection(state, body);
    auto* targetRow = new QHBoxLayout();
    targetRow->setContentsMargins(12, 0, 12, 0);
    targetRow->addWidget(targets_);
    stack->addLayout(targetRow);
    stack->addStretch(1);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    refresh();
}

int MacroView::visibleCards() const {
    return int(std::min<std::size_t>(state_.macros.get().size(), std::size_t(kMaxCards)));
}

MacroKnobCard* MacroView::card(int index) const { return cards_.at(std::size_t(index)); }

void MacroView::toggleSelection(int64_t index) {
    editing_ = editing_ == index ? std::nullopt : std::optional<int64_t>(index);
    refresh();
}

void MacroView::beginRename(int64_t index) {
    const auto& list = state_.macros.get();
    if (index < 0 || index >= int64_t(list.size())) return;
    renaming_ = index;
    // The field opens with the name as stored, not as shown.
    cards_[std::size_t(index)]->nameField()->setText(QString::fromStdString(list[std::size_t(index)].name));
    refresh();
}

void MacroView::commitRename(const QString& text) {
    if (!renaming_) return;
    const int64_t index = *renaming_;
    renaming_.reset();
    state_.renameMacro(index, text.toStdString());
    refresh();
}

MacroViewSnapshot MacroView::read(const EngineState& s) const { return {s.macros.get()}; }

void MacroView::apply(const MacroViewSnapshot&, const MacroViewSnapshot&) { refresh(); }

void MacroView::showEvent(QShowEvent* e) {
    state_.ensureDefaultMacros();
    StateView::showEvent(e);
}

void MacroView::refresh() {
    const auto& list = state_.macros.get();
    for (int i = 0; i < kMaxCards; ++i) {
        MacroKnobCard* c = cards_[std::size_t(i)];
        const bool shown = i < int(list.size());
        c->setVisible(shown);
        if (shown) c->present(list[std::size_t(i)], editing_ == i, renaming_ == i);
    }
    const bool section = editing_ && *editing_ < int64_t(list.size());
    targets_->setVisible(section);
    if (section) targets_->present(*editing_, list[std::size_t(*editing_)]);
}

void MacroView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ZelvarColors::bgPanel()); }

} // namespace zv
