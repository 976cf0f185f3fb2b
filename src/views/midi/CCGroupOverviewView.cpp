#include "views/midi/CCGroupOverviewView.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

#include "platform/Notifications.h"
#include "views/midi/CCMappingStripView.h"
#include "views/midi/MidiInkLabel.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

using Case = InstrumentMode::Case;

QFont mono(qreal size, QFont::Weight weight) { return ZelvarFonts::system(size, weight, FontDesign::monospaced); }

std::size_t bindings(Case c) { return EngineState::ccMap(InstrumentMode(c)).size(); }

// The title bar: symbol, title, the binding count.
class Header : public QWidget {
public:
    Header(const QString& count, QWidget* parent) : QWidget(parent), count_(count) {
        setFixedHeight(int(std::ceil(8 + QFontMetricsF(mono(11, QFont::Bold)).height() + 8)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), ZelvarColors::bgSecondary());
        const QRectF in = QRectF(rect()).adjusted(12, 8, -12, -8);
        const qreal side = SymbolImage::sideFor(11);
        SymbolImage::paint(p, QRectF(in.left(), in.center().y() - side / 2, side, side),
                           QStringLiteral("rectangle.3.group"), ZelvarColors::midiGreen());
        p.setFont(mono(11, QFont::Bold));
        p.setPen(ZelvarColors::midiGreen());
        p.drawText(in.adjusted(side + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CC MAPPING OVERVIEW"));
        p.setFont(mono(9, QFont::Medium));
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(in, Qt::AlignRight | Qt::AlignVCenter, count_);
    }

private:
    QString count_;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.1f)); }
};

// One instrument's card: the whole rectangle takes the click.
class Card : public QWidget {
public:
    Card(const CCGroupOverviewView::Instrument& row, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), row_(row), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(4);
        auto* top = new QHBoxLayout();
        top->setSpacing(6);
        dot_ = new QWidget(this);
        dot_->setFixedSize(6, 6);
        top->addWidget(dot_, 0, Qt::AlignVCenter);
        const QColor color = row.color;
        top->addWidget(new MidiInkLabel(QString::fromLatin1(row.label).toUpper(), mono(10, QFont::Bold),
                                        [color] { return color; }, this),
                       0, Qt::AlignVCenter);
        top->addStretch(1);
        top->addWidget(new MidiInkLabel(QStringLiteral("%1 CC").arg(bindings(row.mode)), mono(8, QFont::Medium),
                                        [] { return ZelvarColors::textSecondary(); }, this),
                       0, Qt::AlignVCenter);
        column->addLayout(top);
        column->addWidget(new CCMappingStripView(InstrumentMode(row.mode), this));
        dot_->installEventFilter(this);
    }
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        update();
        dot_->update();
    }
    bool active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == dot_ && e->type() == QEvent::Paint) {
            QPainter p(dot_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(active_ ? ZelvarColors::midiGreen() : QColor::fromRgbF(1, 1, 1, 0.15f));
            p.drawEllipse(QRectF(dot_->rect()));
            return true;
        }
        return QWidget::eventFilter(watched, e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
        QColor fill = active_ ? row_.color : QColor(Qt::white);
        fill.setAlphaF(active_ ? 0.04f : 0.02f);
        p.fillPath(shape, fill);
        if (active_) {
            QColor line = row_.color;
            line.setAlphaF(0.3f);
            p.strokePath(shape, QPen(line, 1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap_();
    }

private:
    CCGroupOverviewView::Instrument row_;
    std::function<void()> onTap_;
    QWidget* dot_;
    bool active_ = false;
};

} // namespace

const std::vector<CCGroupOverviewView::Instrument>& CCGroupOverviewView::instruments() {
    static const std::vector<Instrument> rows{
        {"RiroDurev", "rirodurev", Case::synth, QColor::fromRgbF(0.69f, 0.44f, 1.0f)},
        {"Arp", "arp-editor", Case::arp, QColor::fromRgbF(0.95f, 0.55f, 0.15f)},
        {"Sculptor", "sculptor", Case::sculptor, QColor::fromRgbF(1.0f, 0.27f, 0.67f)},
        {"Fiber", "fiber", Case::fiber, QColor::fromRgbF(1.0f, 0.7f, 0.28f)},
        {"Reradi", "arcade", Case::arcade, QColor::fromRgbF(0.53f, 1.0f, 0.0f)},
        {"DezavOrora", "dezavorora", Case::custom, QColor::fromRgbF(0.0f, 0.9f, 0.7f)},
    };
    return rows;
}

int CCGroupOverviewView::totalBindings() {
    std::size_t total = 0;
    for (const Instrument& row : instruments()) total += bindings(row.mode);
    return int(total);
}

CCGroupOverviewView::CCGroupOverviewView(EngineState& state, QWidget* parent) : StateView(state, parent) {
    headerCount_ = QStringLiteral("%1 bindings").arg(totalBindings());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Header(headerCount_, this));
    column->addWidget(new Divider(this));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget(scroll_);
    body->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(8);
    for (const Instrument& row : instruments()) {
        auto* card = new Card(row, [this, row] { select(row); }, body);
        cards_.push_back(card);
        stack->addWidget(card);
    }
    stack->addStretch(1);
    scroll_->setWidget(body);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);
}

bool CCGroupOverviewView::cardActive(int index) const { return static_cast<Card*>(card(index))->active(); }

QString CCGroupOverviewView::headerCount() const { return headerCount_; }

CCGroupOverviewSnapshot CCGroupOverviewView::read(const EngineState& s) const { return {s.instrumentMode.kind}; }

void CCGroupOverviewView::apply(const CCGroupOverviewSnapshot& now, const CCGroupOverviewSnapshot&) {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        static_cast<Card*>(cards_[i])->setActive(InstrumentMode(instruments()[i].mode).isSameInstrument(InstrumentMode(now.mode)));
}

void CCGroupOverviewView::select(const Instrument& row) {
    state_.activateInstrumentForTab(row.tabId);
    Notifications::shared().post(QStringLiteral("zelvarSwitchTab"), QString::fromLatin1(row.tabId));
}

void CCGroupOverviewView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ZelvarColors::bgPrimary()); }

} // namespace zv
