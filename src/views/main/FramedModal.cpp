#include "views/main/FramedModal.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include "views/main/ModalCloseButton.h"
#include "views/main/ShadowUnderlay.h"
#include "views/theme/DecorationOverlay.h"
#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ModalScrim.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal headerPadH = 20, headerPadV = 14, headerSpacing = 8;

QFont titleFont() { return ZelvarFonts::themed(14, QFont::DemiBold); }

// The card's face: fill under the content; outline and shine over it (a DecorationOverlay).
class CardFace : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(rect(), FramedModal::cornerRadius), ZelvarColors::bgPanel());
    }
    void resizeEvent(QResizeEvent*) override {
        // Clipped to the rounded shape; the outline drawn over it hides the stepped edge.
        setMask(QRegion(continuousRoundedRect(rect(), FramedModal::cornerRadius).toFillPolygon().toPolygon()));
    }
};

} // namespace

ModalHeader::ModalHeader(const QString& symbol, const QString& title, QWidget* parent)
    : QWidget(parent), symbol_(symbol), title_(title), close_(new ModalCloseButton(this)) {}

QSize ModalHeader::sizeHint() const {
    const qreal content = std::max<qreal>({ModalCloseButton::side, QFontMetricsF(titleFont()).height(),
                                           SymbolImage::sideFor(14)});
    return QSize(300, int(std::ceil(content + headerPadV * 2)));
}

void ModalHeader::resizeEvent(QResizeEvent*) {
    close_->move(width() - int(headerPadH) - ModalCloseButton::side, (height() - ModalCloseButton::side) / 2);
}

void ModalHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    ZelvarEffects::panelHeaderBackground(p, r);
    const qreal s = SymbolImage::sideFor(14);
    const QRectF symbol(headerPadH, (height() - s) / 2, s, s);
    SymbolImage::paint(p, symbol, symbol_, ZelvarColors::accentPrimary());
    p.setFont(titleFont());
    p.setPen(ZelvarColors::textPrimary());
    const qreal left = symbol.right() + headerSpacing;
    p.drawText(QRectF(left, 0, close_->x() - headerSpacing - left, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    ZelvarEffects::panelHeaderOverlay(p, r);
}

FramedModal::FramedModal(const Frame& frame, QWidget* hosted, std::function<void()> close, QWidget* parent)
    : QWidget(parent), scrim_(new ModalScrim(this, close)), card_(new CardFace(this)), hosted_(hosted) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    card_->setFixedSize(frame.card);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!frame.symbol.isEmpty()) {
        header_ = new ModalHeader(frame.symbol, frame.title, card_);
        connect(header_->closeButton(), &QAbstractButton::clicked, this, [close] { close(); });
        column->addWidget(header_);
    }
    if (hosted) column->addWidget(hosted, 1);
    else column->addStretch(1);
    new DecorationOverlay(card_, [](QPainter& p, const QRectF& r) {
        strokeInside(p, r, cornerRadius, 1, ZelvarColors::metalDark());
        ZelvarEffects::shineTop(p, r, 0.04, cornerRadius);
    });
    new ShadowUnderlay(card_, black(0.7), 40, QPointF(0, 10), cornerRadius);
    modalEntry(card_);
    place();
}

bool FramedModal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FramedModal::resizeEvent(QResizeEvent*) { place(); }

void FramedModal::place() {
    QRect r(QPoint(), card_->size());
    r.moveCenter(rect().center());
    card_->move(r.topLeft());
}

} // namespace zv
