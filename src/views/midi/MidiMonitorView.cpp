#include "views/midi/MidiMonitorView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "state/MidiEventHistory.h"
#include "views/midi/MidiInkLabel.h"
#include "views/midi/MidiPillButton.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

QFont mono(qreal size, QFont::Weight weight = QFont::Normal) {
    return ZelvarFonts::system(size, weight, FontDesign::monospaced);
}

// The monitor's accent: the MIDI green of the theme in force when it was first used.
const QColor& accent() {
    static const QColor green = ZelvarColors::midiGreen();
    return green;
}

QColor alpha(QColor c, qreal a) {
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QColor white(qreal a) { return QColor::fromRgbF(1, 1, 1, float(a)); }

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), white(0.1)); }
};

class ActivityLight : public QWidget {
public:
    explicit ActivityLight(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    void setLit(bool lit) {
        if (lit == lit_) return;
        lit_ = lit;
        update();
    }
    bool lit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(lit_ ? accent() : QColor::fromRgbF(0.3f, 0.3f, 0.3f));
        p.drawEllipse(QRectF(rect()));
    }

private:
    bool lit_ = false;
};

class Backdrop : public QWidget {
public:
    Backdrop(const QColor& (*color)(), QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_()); }

private:
    const QColor& (*color_)();
};

// The grid of last controller values: eight columns of cells.
class CCGrid : public QWidget {
public:
    static constexpr int kColumns = 8;
    static constexpr int kSpacing = 4;
    static constexpr int kPad = 8;

    explicit CCGrid(const MidiMonitorLog& log, QWidget* parent) : QWidget(parent), log_(log) {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    static int cellHeight() {
        const QFontMetricsF fm(mono(9, QFont::Bold));
        return int(std::ceil(4 + fm.height() + 2 + 28 + 2 + fm.height() + 4));
    }
    static int placeholderHeight() { return int(std::ceil(12 + QFontMetricsF(mono(10)).height() + 12)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override {
        const std::size_t n = log_.ccValues().size();
        if (n == 0) return 2 * kPad + placeholderHeight();
        const int rows = int((n + kColumns - 1) / kColumns);
        return 2 * kPad + rows * cellHeight() + (rows - 1) * kSpacing;
    }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }
    QRect cell(int index) const {
        const qreal w = (width() - 2 * kPad - (kColumns - 1) * kSpacing) / qreal(kColumns);
        const int col = index % kColumns, row = index / kColumns;
        return QRectF(kPad + col * (w + kSpacing), kPad + row * (cellHeight() + kSpacing), w, cellHeight()).toRect();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), ZelvarColors::bgPrimary());
        if (log_.ccValues().empty()) {
            p.setFont(mono(10));
            p.setPen(alpha(ZelvarColors::textSecondary(), 0.5));
            p.drawText(QRectF(kPad, kPad, width() - 2 * kPad, placeholderHeight()), Qt::AlignCenter,
                       QStringLiteral("Move a knob or fader to see CC values"));
            return;
        }
        const QFont label = mono(9, QFont::Bold), value = mono(9, QFont::Medium);
        const qreal lh = QFontMetricsF(label).height();
        int index = 0;
        for (const auto& [cc, val] : log_.ccValues()) {
            const QRectF r = cell(index++);
            if (!r.intersects(e->rect())) continue;
            const bool active = log_.lastActiveCC() == cc;
            const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4);
            p.fillPath(shape, active ? alpha(accent(), 0.08) : white(0.02));
            if (active) p.strokePath(shape, QPen(alpha(accent(), 0.4), 1));
            const QRectF inner = r.adjusted(4, 4, -4, -4);
            p.setFont(label);
            p.setPen(active ? accent() : ZelvarColors::textSecondary());
            p.drawText(QRectF(inner.left(), inner.top(), inner.width(), lh), Qt::AlignCenter,
                       QStringLiteral("CC%1").arg(cc));
            const QRectF bar(inner.left(), inner.top() + lh + 2, inner.width(), 28);
            p.fillPath(continuousRoundedRect(bar, 2), white(0.05));
            const qreal h = bar.height() * val / 127.0;
            if (h > 0)
                p.fillPath(continuousRoundedRect(QRectF(bar.left(), bar.bottom() - h, bar.width(), h), 2),
                           alpha(accent(), active ? 0.7 : 0.3));
            p.setFont(value);
            p.setPen(active ? accent() : ZelvarColors::textPrimary());
            p.drawText(QRectF(inner.left(), bar.bottom() + 2, inner.width(), lh), Qt::AlignCenter, QString::number(val));
        }
    }

private:
    const MidiMonitorLog& log_;
};

// The log rows, painted; only the rows in the exposed rectangle are drawn.
class LogRows : public QWidget {
public:
    explicit LogRows(const MidiMonitorLog& log, QWidget* parent) : QWidget(parent), log_(log) {}
    QSize sizeHint() const override {
        return QSize(300, int(log_.entries().size()) * MidiMonitorView::kRowHeight + 8);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int rowH = MidiMonitorView::kRowHeight;
        const auto& entries = log_.entries();
        const int first = std::max(0, (e->rect().top() - 4) / rowH);
        const int last = std::min(int(entries.size()) - 1, (e->rect().bottom() - 4) / rowH);
        const QFont badge = mono(9, QFont::Bold), channel = mono(9, QFont::Medium), detail = mono(10, QFont::Medium),
                    stamp = mono(8);
        const QFontMetricsF stampMetrics(stamp);
        for (int i = first; i <= last; ++i) {
            const MidiLogEntry& entry = entries[std::size_t(i)];
            const QRectF row(8, 4 + i * rowH, width() - 16, rowH);
            if (entry.type == MidiEventType::cc && entry.ccNumber && entry.ccNumber == log_.lastActiveCC())
                p.fillRect(row, alpha(accent(), 0.04));
            const QRectF in = row.adjusted(4, 3, -4, -3);
            qreal x = in.left();
            const QColor badgeColor = entry.badgeColor();
            p.setFont(badge);
            p.setPen(badgeColor);
            p.drawText(QRectF(x, in.top(), 38, in.height()), Qt::AlignLeft | Qt::AlignVCenter, entry.badge);
            x += 38 + 8;
            p.setFont(channel);
            p.setPen(ZelvarColors::textSecondary());
            p.drawText(QRectF(x, in.top(), 26, in.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("ch%1").arg(entry.channel));
            x += 26 + 8;
            qreal right = in.right() - stampMetrics.horizontalAdvance(entry.timestamp);
            p.setFont(stamp);
            p.setPen(alpha(ZelvarColors::textSecondary(), 0.5));
            p.drawText(QRectF(right, in.top(), in.right() - right, in.height()), Qt::AlignRight | Qt::AlignVCenter,
                       entry.timestamp);
            if (entry.valueFraction) {
                right -= 8 + 50;
                const QRectF area(right, in.center().y() - 2, 50, 4);
                const qreal w = area.width() * std::max(0.0, *entry.valueFraction);
                if (w > 0)
                    p.fillPath(continuousRoundedRect(QRectF(area.left(), area.top(), w, area.height()), 1),
                               alpha(badgeColor, 0.4));
            }
            p.setFont(detail);
            p.setPen(ZelvarColors::textPrimary());
            p.drawText(QRectF(x, in.top(), std::max<qreal>(0, right - 8 - x), in.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, entry.detail);
        }
    }

private:
    const MidiMonitorLog& log_;
};

} // namespace

MidiMonitorView::MidiMonitorView(EngineState& state, QWidget* parent) : StateView(state, parent) {
    accent(); // taken once, from the theme in force now
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new Backdrop(&ZelvarColors::bgSecondary, this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    light_ = new ActivityLight(header_);
    row->addWidget(light_, 0, Qt::AlignVCenter);
    row->addWidget(new MidiInkLabel(QStringLiteral("MIDI MONITOR"), mono(11, QFont::Bold), [] { return accent(); }, header_),
                   0, Qt::AlignVCenter);
    row->addStretch(1);
    ccReadout_ = new MidiInkLabel(QString(), mono(24, QFont::Black), [] { return accent(); }, header_);
    ccReadout_->setMinimumHeight(ccReadout_->sizeHint().height());
    row->addWidget(ccReadout_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    grid_ = new MidiPillButton(QStringLiteral("GRID"), mono(9, QFont::Bold), header_);
    grid_->setShape(3, 6, 2);
    grid_->setColors([this] { return showCCGrid_ ? accent() : ZelvarColors::textSecondary(); },
                     [this] { return showCCGrid_ ? alpha(accent(), 0.15) : QColor(Qt::transparent); });
    row->addWidget(grid_, 0, Qt::AlignVCenter);
    clear_ = new MidiPillButton(QStringLiteral("CLEAR"), mono(9, QFont::Bold), header_);
    clear_->setShape(3, 6, 2);
    clear_->setColors([] { return ZelvarColors::textSecondary(); }, [] { return QColor(Qt::transparent); });
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    count_ = new MidiInkLabel(QStringLiteral("0"), mono(9, QFont::Medium), [] { return ZelvarColors::textSecondary(); },
                              header_);
    row->addWidget(count_, 0, Qt::AlignVCenter);
    column->addWidget(header_);
    column->addWidget(new Divider(this));

    gridSection_ = new CCGrid(log_, this);
    column->addWidget(gridSection_);
    column->addWidget(new Divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_ = new LogRows(log_, scroll_);
    scroll_->setWidget(rows_);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    connect(grid_, &QAbstractButton::clicked, this, [this] {
        showCCGrid_ = !showCCGrid_;
        refresh();
    });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        log_.clear();
        refresh();
    });
    lastEpoch_ = state.midiEventEpoch.get();
    refresh();
}

QString MidiMonitorView::ccReadout() const { return ccReadout_->text(); }

QString MidiMonitorView::countText() const { return count_->text(); }

QRect MidiMonitorView::ccCellRect(int index) const { return static_cast<CCGrid*>(gridSection_)->cell(index); }

MidiMonitorSnapshot MidiMonitorView::read(const EngineState& s) const {
    return {s.midiEventEpoch.get(), s.midiActivityFlash.get()};
}

void MidiMonitorView::showEvent(QShowEvent* e) {
    // Only batches published after the panel came into view are shown.
    lastEpoch_ = state_.midiEventEpoch.get();
    StateView::showEvent(e);
}

void MidiMonitorView::apply(const MidiMonitorSnapshot& now, const MidiMonitorSnapshot&) {
    static_cast<ActivityLight*>(light_)->setLit(now.activity);
    if (now.epoch == lastEpoch_) return;
    const int64_t after = lastEpoch_;
    lastEpoch_ = now.epoch;
    // Every batch since the last one seen, when the history still holds them; else the current.
    std::vector<std::vector<QVariantMap>> batches;
    if (const MidiEventHistory* h = MidiEventHistory::find(state_)) batches = h->between(after, now.epoch);
    if (batches.empty()) batches.push_back(state_.midiEvents.get());
    const QString stamp = MidiMonitorLog::now();
    for (const auto& batch : batches) log_.processEvents(batch, stamp);
    refresh();
}

void MidiMonitorView::refresh() {
    ccReadout_->setText(log_.lastActiveCC() ? QStringLiteral("CC %1").arg(*log_.lastActiveCC()) : QString());
    count_->setText(QString::number(log_.entries().size()));
    grid_->update();
    gridSection_->setVisible(showCCGrid_);
    gridSection_->updateGeometry();
    gridSection_->update();
    rows_->updateGeometry();
    rows_->adjustSize();
    rows_->update();
    const QUuid first = log_.entries().empty() ? QUuid() : log_.entries().front().id;
    if (!first.isNull() && first != firstRow_) scroll_->verticalScrollBar()->setValue(0);
    firstRow_ = first;
}

void MidiMonitorView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ZelvarColors::bgPrimary()); }

} // namespace zv
