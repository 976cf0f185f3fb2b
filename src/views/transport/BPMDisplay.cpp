#include "views/transport/BPMDisplay.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "state/EngineState.h"
#include "views/controls/GlyphGlow.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/TransportFormat.h"

namespace zv {

namespace {

constexpr qreal kSpacing = 6, kRadius = 4, kPadX = 8, kPadY = 5;

QFont labelFont() { return ZelvarFonts::themed(8, QFont::Medium, 2); }
QFont valueFont() { return ZelvarFonts::themed(13, QFont::DemiBold); }

} // namespace

BPMDisplay::BPMDisplay(QWidget* parent) : QWidget(parent), field_(new QLineEdit(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::SizeVerCursor);
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->setPlaceholderText(QString());
    field_->setContextMenuPolicy(Qt::DefaultContextMenu);
    field_->setCursor(Qt::IBeamCursor);
    field_->hide();
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, &BPMDisplay::commitEdit);
    styleField();
}

void BPMDisplay::styleField() {
    field_->setFont(valueFont());
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, ZelvarColors::lcdText());
    pal.setColor(QPalette::Highlight, withOpacity(ZelvarColors::accentPrimary(), 0.5));
    pal.setColor(QPalette::HighlightedText, ZelvarColors::lcdText());
    field_->setPalette(pal);
}

void BPMDisplay::setBpm(double bpm) {
    if (bpm == bpm_) return;
    bpm_ = bpm;
    update();
}

QString BPMDisplay::editText() const { return field_->text(); }

qreal BPMDisplay::labelWidth() const { return QFontMetricsF(labelFont()).horizontalAdvance(QStringLiteral("BPM")); }

QRectF BPMDisplay::valueBox() const {
    const qreal h = QFontMetricsF(valueFont()).height() + 2 * kPadY;
    return QRectF(labelWidth() + kSpacing, (height() - h) / 2, valueBoxWidth, h);
}

QSize BPMDisplay::sizeHint() const {
    const qreal h = QFontMetricsF(valueFont()).height() + 2 * kPadY;
    return QSize(int(std::ceil(labelWidth() + kSpacing + valueBoxWidth)), int(std::ceil(h)));
}

void BPMDisplay::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    field_->setGeometry(valueBox().adjusted(kPadX, kPadY, -kPadX, -kPadY).toAlignedRect());
}

void BPMDisplay::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) {
        styleField();
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

void BPMDisplay::beginEdit() {
    field_->setText(TransportFormat::tempoText(bpm_));
    editing_ = true;
    field_->setGeometry(valueBox().adjusted(kPadX, kPadY, -kPadX, -kPadY).toAlignedRect());
    field_->show();
    field_->setFocus(Qt::MouseFocusReason);
    field_->selectAll();
    update();
}

void BPMDisplay::commitEdit() {
    if (!editing_) return;
    const std::optional<double> v = TransportFormat::parseTempo(field_->text());
    editing_ = false;
    field_->hide();
    update();
    if (v) emit edited(EngineState::limitBPM(*v));
}

void BPMDisplay::cancelEdit() {
    if (!editing_) return;
    editing_ = false;
    field_->hide();
    update();
}

bool BPMDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelEdit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BPMDisplay::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    dragging_ = false;
    drag_.begin(e->position(), bpm_);
}

void BPMDisplay::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_ || editing_) return;
    const QPointF moved = drag_.translation(e->position());
    if (!dragging_) {
        // The drag starts once the pointer has moved a point.
        if (std::hypot(moved.x(), moved.y()) < 1) return;
        dragging_ = true;
        emit gestureBegan();
    }
    emit edited(EngineState::limitBPM(drag_.vertical(e->position(), TransportFormat::tempoPerPoint)));
}

void BPMDisplay::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    drag_.end();
    if (dragging_) {
        dragging_ = false;
        emit gestureEnded();
    }
}

void BPMDisplay::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && valueBox().contains(e->position())) {
        pressed_ = false;
        beginEdit();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void BPMDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont lf = labelFont();
    const QFontMetricsF lm(lf);
    p.setFont(lf);
    p.setPen(withOpacity(ZelvarColors::metalLight(), 0.7));
    p.drawText(QPointF(0, height() / 2.0 - lm.height() / 2 + lm.ascent()), QStringLiteral("BPM"));

    const QRectF box = valueBox();
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.bpm-box"));
    const bool editing = editing_;
    FaceCache::paint(p, box, FaceKey{{kind, editing, FaceCache::sizePart(box.size()), FaceCache::themePart()}},
                     [editing](QPainter& fp, const QRectF& r) {
                         fp.fillPath(continuousRoundedRect(r, kRadius), ZelvarColors::lcdBg());
                         strokeInside(fp, r, kRadius, 1, editing ? ZelvarColors::accentPrimary() : ZelvarColors::lcdBorder());
                     });
    if (!editing_) {
        const QFont vf = valueFont();
        const QFontMetricsF vm(vf);
        const QString text = TransportFormat::tempoText(bpm_);
        const qreal w = vm.horizontalAdvance(text);
        const QPointF at(box.right() - kPadX - w, box.center().y() - vm.height() / 2 + vm.ascent());
        const QColor c = ZelvarColors::lcdText();
        GlyphGlow::text(p, QRectF(at.x(), at.y() - vm.capHeight(), w, vm.capHeight()), withOpacity(c, 0.2), 8);
        p.setFont(vf);
        p.setPen(c);
        p.drawText(at, text);
    }
    FaceCache::paint(p, box, FaceKey{{kind, 2, FaceCache::sizePart(box.size()), FaceCache::themePart()}},
                     [](QPainter& fp, const QRectF& r) { ZelvarEffects::lcdInset(fp, r, kRadius); });
}

} // namespace zv
