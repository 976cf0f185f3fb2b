#include "views/transport/DemoSequencePicker.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "state/DemoSequence.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/transport/DemoButton.h"
#include "views/transport/DemoSequenceRow.h"

namespace zv {

namespace {

constexpr int kPad = 14, kSpacing = 10;

QFont headerFont() { return ZelvarFonts::themed(11, QFont::Bold, 2); }

} // namespace

DemoSequencePicker::DemoSequencePicker(std::function<void(const DemoSequence&)> choose, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(int(contentWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, kPad, kPad, kPad);
    column->setSpacing(kSpacing);

    // The header and divider are painted by the picker at these places.
    header_ = new QWidget(this);
    header_->setFixedHeight(int(std::ceil(std::max(SymbolImage::sideFor(14), QFontMetricsF(headerFont()).height()))));
    column->addWidget(header_);
    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    column->addWidget(divider_);

    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    const QColor accent = DemoButton::demoColor();
    for (const DemoSequence& s : DemoSequence::allSequences()) {
        auto* row = new DemoSequenceRow(QString::fromStdString(s.name), DemoButton::sequenceDescription(s.name), s.duration,
                                        accent, list);
        connect(row, &QAbstractButton::clicked, this, [choose, sequence = &s] { choose(*sequence); });
        rows->addWidget(row);
        rows_.push_back(row);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(list);
    list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(std::min(maxListHeight, list->sizeHint().height()));
    column->addWidget(scroll);
}

void DemoSequencePicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF h(header_->geometry());
    const qreal side = SymbolImage::sideFor(14);
    SymbolImage::paint(p, QRectF(h.left(), h.center().y() - side / 2, side, side), QStringLiteral("play.circle.fill"),
                       DemoButton::demoColor());
    const QFont f = headerFont();
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(ZelvarColors::metalLight());
    p.drawText(QPointF(h.left() + side + 8, h.center().y() - m.height() / 2 + m.ascent()), QStringLiteral("DEMO SEQUENCES"));
    p.fillRect(QRectF(divider_->geometry()), withOpacity(DemoButton::demoColor(), 0.3));
}

} // namespace zv
