#include "views/main/FramedModal.h"

#include <QEvent>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "views/main/ModalCloseButton.h"
#include "views/main/ShadowUnderlay.h"
#include "views/theme/DecorationOverlay.h"
#include "views/theme/KeyHintText.h"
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

// A plain dark backdrop whose click closes the card.
class PlainBackdrop : public QWidget {
public:
    PlainBackdrop(qreal opacity, std::function<void()> close, QWidget* parent)
        : QWidget(parent), opacity_(opacity), close_(std::move(close)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), black(opacity_)); }
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && close_) close_();
    }

private:
    qreal opacity_;
    std::function<void()> close_;
};

constexpr qreal badgePadH = 6, badgePadV = 2;

QFont badgeFont() { return ZelvarFonts::themed(9, QFont::Bold); }

} // namespace

ModalHeader::ModalHeader(const QString& symbol, const QString& title, const QString& badge, QWidget* parent)
    : QWidget(parent), symbol_(symbol), title_(title), badge_(keyHintText(badge)), close_(new ModalCloseButton(this)) {}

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
    qreal right = close_->x() - headerSpacing;
    if (!badge_.isEmpty()) {
        const QFontMetricsF fm(badgeFont());
        const QSizeF size(fm.horizontalAdvance(badge_) + badgePadH * 2, fm.height() + badgePadV * 2);
        const QRectF box(right - size.width(), (height() - size.height()) / 2, size.width(), size.height());
        p.fillPath(continuousRoundedRect(box, 3), ZelvarColors::bgInset());
        strokeInside(p, box, 3, 1, ZelvarColors::metalDark());
        p.setFont(badgeFont());
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(box, Qt::AlignCenter, badge_);
        right = box.left() - headerSpacing;
    }
    p.setFont(titleFont());
    p.setPen(ZelvarColors::textPrimary());
    const qreal left = symbol.right() + headerSpacing;
    p.drawText(QRectF(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    ZelvarEffects::panelHeaderOverlay(p, r);
}

FramedModal::FramedModal(const Frame& frame, QWidget* hosted, std::function<void()> close, QWidget* parent)
    : QWidget(parent), card_(nullptr), hosted_(hosted) {
    if (frame.plainBackdrop) {
        backdrop_ = new PlainBackdrop(*frame.plainBackdrop, close, this);
        backdrop_->setGeometry(rect());
    } else {
        scrim_ = new ModalScrim(this, close);
    }
    card_ = new CardFace(this);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    card_->setFixedSize(frame.card);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!frame.symbol.isEmpty()) {
        header_ = new ModalHeader(frame.symbol, frame.title, frame.badge, card_);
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

QScrollArea* FramedModal::scrollingBody(QWidget* content, Qt::ScrollBarPolicy vertical) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(vertical);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    return area;
}

bool FramedModal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FramedModal::resizeEvent(QResizeEvent*) {
    if (backdrop_) backdrop_->setGeometry(rect());
    place();
}

void FramedModal::place() {
    QRect r(QPoint(), card_->size());
    r.moveCenter(rect().center());
    card_->move(r.topLeft());
}

} // namespace zv
