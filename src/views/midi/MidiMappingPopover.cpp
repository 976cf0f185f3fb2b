#include "views/midi/MidiMappingPopover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "views/midi/MidiPillButton.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QFont mono(qreal size, QFont::Weight weight) { return ZelvarFonts::system(size, weight, FontDesign::monospaced); }

QColor white(qreal a) { return QColor::fromRgbF(1, 1, 1, float(a)); }

QLabel* label(const QString& text, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    return l;
}

void ink(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// The green dot beside "Waiting for CC...".
class LearnDot : public QWidget {
public:
    explicit LearnDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::midiGreen());
        p.drawEllipse(QRectF(rect()));
    }
};

// A 1-point line of white at 10 %.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), white(0.1)); }
};

} // namespace

MidiMappingPopover::MidiMappingPopover(uint32_t paramId, std::optional<int> mappedCC, bool isArmed, QWidget* parent)
    : QWidget(parent), paramId_(paramId), mappedCC_(mappedCC), armed_(isArmed) {
    setMinimumWidth(160);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* title = label(QStringLiteral("MIDI MAP"), mono(10, QFont::Black), this);
    ink(title, ZelvarColors::midiGreen());
    column->addWidget(title);

    waitingRow_ = new QWidget(this);
    auto* waiting = new QHBoxLayout(waitingRow_);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->setSpacing(6);
    waiting->addWidget(new LearnDot(waitingRow_), 0, Qt::AlignVCenter);
    auto* waitingText = label(QStringLiteral("Waiting for CC..."), mono(11, QFont::Medium), waitingRow_);
    ink(waitingText, white(0.8));
    waiting->addWidget(waitingText, 0, Qt::AlignVCenter);
    waiting->addStretch();
    column->addWidget(waitingRow_);

    mappedRow_ = new QWidget(this);
    auto* mapped = new QHBoxLayout(mappedRow_);
    mapped->setContentsMargins(0, 0, 0, 0);
    mapped->setSpacing(6);
    ccLabel_ = label(QString(), mono(18, QFont::Black), mappedRow_);
    paramLabel_ = label(QString(), mono(10, QFont::Medium), mappedRow_);
    ink(paramLabel_, white(0.5));
    mapped->addWidget(ccLabel_, 0, Qt::AlignVCenter);
    mapped->addWidget(paramLabel_, 0, Qt::AlignVCenter);
    mapped->addStretch();
    column->addWidget(mappedRow_);

    noMapping_ = label(QStringLiteral("No mapping"), mono(11, QFont::Medium), this);
    ink(noMapping_, white(0.4));
    column->addWidget(noMapping_);

    column->addWidget(new Divider(this));

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    const QFont buttonFont = mono(10, QFont::Bold);
    learn_ = new MidiPillButton(QStringLiteral("LEARN"), buttonFont, this);
    learn_->setColors([] { return QColor(Qt::black); }, [] { return ZelvarColors::midiGreen(); });
    clear_ = new MidiPillButton(QStringLiteral("CLEAR"), buttonFont, this);
    clear_->setColors([] { return QColor::fromRgbF(1, 0, 0, 0.8f); }, [] { return QColor::fromRgbF(1, 0, 0, 0.1f); });
    cancel_ = new MidiPillButton(QStringLiteral("CANCEL"), buttonFont, this);
    cancel_->setColors([] { return white(0.7); }, [] { return white(0.1); });
    for (MidiPillButton* b : {learn_, clear_, cancel_}) buttons->addWidget(b);
    buttons->addStretch();
    column->addLayout(buttons);

    connect(learn_, &QAbstractButton::clicked, this, &MidiMappingPopover::learnRequested);
    connect(clear_, &QAbstractButton::clicked, this, &MidiMappingPopover::clearRequested);
    connect(cancel_, &QAbstractButton::clicked, this, &MidiMappingPopover::cancelRequested);
    refresh();
}

void MidiMappingPopover::setState(std::optional<int> mappedCC, bool isArmed) {
    if (mappedCC == mappedCC_ && isArmed == armed_) return;
    mappedCC_ = mappedCC;
    armed_ = isArmed;
    refresh();
}

QString MidiMappingPopover::statusText() const {
    if (armed_) return QStringLiteral("Waiting for CC...");
    if (mappedCC_) return ccLabel_->text() + QLatin1Char(' ') + paramLabel_->text();
    return noMapping_->text();
}

void MidiMappingPopover::refresh() {
    const bool mapped = !armed_ && mappedCC_.has_value();
    waitingRow_->setVisible(armed_);
    mappedRow_->setVisible(mapped);
    noMapping_->setVisible(!armed_ && !mapped);
    if (mapped) {
        ccLabel_->setText(QStringLiteral("CC %1").arg(*mappedCC_));
        ink(ccLabel_, ZelvarColors::midiGreen());
        paramLabel_->setText(QStringLiteral("→ param %1").arg(paramId_));
    }
    learn_->setText(mapped ? QStringLiteral("RE-LEARN") : QStringLiteral("LEARN"));
    learn_->updateGeometry();
    learn_->setVisible(!armed_);
    clear_->setVisible(mapped);
    cancel_->setVisible(armed_);
    adjustSize();
    if (QWidget* popup = window(); popup != this && popup->isVisible()) popup->adjustSize();
}

void MidiMappingPopover::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ZelvarColors::bgPanel()); }

} // namespace zv
