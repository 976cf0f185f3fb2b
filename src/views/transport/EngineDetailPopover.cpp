#include "views/transport/EngineDetailPopover.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/controls/BrightInk.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/SoundSourceBadge.h"

namespace zv {

namespace {

constexpr qreal kPad = 12, kSpacing = 8, kPathRow = 28, kButtonPadY = 6;

QFont titleFont() { return ZelvarFonts::themed(10, QFont::Bold, 2); }
QFont pathLabelFont() { return ZelvarFonts::themed(11, QFont::Bold); }
QFont descriptionFont() { return ZelvarFonts::system(8); }
QFont rowLabelFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont rowValueFont() { return ZelvarFonts::themed(9, QFont::Bold); }
QFont buttonFont() { return ZelvarFonts::themed(9, QFont::Bold); }

QColor registersGreen() { return QColor::fromRgbF(0.2f, 0.8f, 0.4f); }

qreal lineHeight(const QFont& f) { return QFontMetricsF(f).height(); }

// "VIEW DSP REGISTERS": a green-tinted bar across the popover.
class RegistersButton : public QAbstractButton {
public:
    explicit RegistersButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setText(QStringLiteral("VIEW DSP REGISTERS"));
    }
    QSize sizeHint() const override {
        return QSize(int(EngineDetailPopover::contentWidth - 2 * kPad), int(std::ceil(lineHeight(buttonFont()) + 2 * kButtonPadY)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const QColor green = isEnabled() ? registersGreen() : ZelvarColors::textDisabled();
        p.fillPath(continuousRoundedRect(r, 4), withOpacity(green, 0.1));
        strokeInside(p, r, 4, 1, withOpacity(green, 0.2));
        const QFont f = buttonFont();
        const QFontMetricsF m(f);
        const qreal side = SymbolImage::sideFor(10);
        const qreal w = side + 6 + m.horizontalAdvance(text());
        qreal x = r.center().x() - w / 2;
        SymbolImage::paint(p, QRectF(x, r.center().y() - side / 2, side, side), QStringLiteral("cpu"), green);
        x += side + 6;
        p.setFont(f);
        p.setPen(green);
        p.drawText(QPointF(x, r.center().y() - m.height() / 2 + m.ascent()), text());
    }
};

} // namespace

EngineDetailPopover::EngineDetailPopover(QWidget* parent) : QWidget(parent), registers_(new RegistersButton(this)) {
    registers_->hide();
    connect(registers_, &QAbstractButton::clicked, this, &EngineDetailPopover::registersRequested);
    setRegistersAvailable(false);
}

void EngineDetailPopover::setRegistersAvailable(bool available) {
    registers_->setEnabled(available);
    ZelvarEffects::tooltip(registers_, available ? QString() : QStringLiteral("The DSP register reference is not available in this build"));
}

void EngineDetailPopover::setDetail(const EngineDetail& detail) {
    if (detail == detail_) return;
    const bool grows = detail.vcpuActive != detail_.vcpuActive;
    detail_ = detail;
    registers_->setVisible(detail_.vcpuActive);
    if (grows) {
        updateGeometry();
        adjustSize();
        if (parentWidget()) parentWidget()->adjustSize();
    }
    update();
}

qreal EngineDetailPopover::registersTop() const {
    return kPad + lineHeight(titleFont()) + kSpacing + 1 + kSpacing + kPathRow + kSpacing + 1 + kSpacing +
           lineHeight(rowValueFont()) + kSpacing + lineHeight(rowValueFont()) + kSpacing + 1 + kSpacing;
}

QSize EngineDetailPopover::sizeHint() const {
    qreal h = kPad + lineHeight(titleFont()) + kSpacing + 1 + kSpacing + kPathRow + kSpacing + 1 + kSpacing +
              lineHeight(rowValueFont()) + kSpacing + lineHeight(rowValueFont()) + kPad;
    if (detail_.vcpuActive) h = registersTop() + registers_->sizeHint().height() + kPad;
    return QSize(int(contentWidth), int(std::ceil(h)));
}

void EngineDetailPopover::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    registers_->setGeometry(QRectF(kPad, registersTop(), width() - 2 * kPad, registers_->sizeHint().height()).toAlignedRect());
}

void EngineDetailPopover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal left = kPad, right = width() - kPad;
    qreal y = kPad;
    auto text = [&](const QFont& f, const QColor& c, qreal x, qreal top, const QString& s) {
        const QFontMetricsF m(f);
        p.setFont(f);
        p.setPen(c);
        p.drawText(QPointF(x, top + m.ascent()), s);
    };
    auto divider = [&] {
        p.fillRect(QRectF(left, y, right - left, 1), ZelvarColors::metalDark());
        y += 1 + kSpacing;
    };

    text(titleFont(), ZelvarColors::metalLight(), left, y, QStringLiteral("AUDIO ENGINE"));
    y += lineHeight(titleFont()) + kSpacing;
    divider();

    const QColor path = SoundSourceBadge::enginePathColor(detail_.path);
    p.fillPath(continuousRoundedRect(QRectF(left, y, 4, kPathRow), 2), path);
    const qreal labelH = lineHeight(pathLabelFont()), descH = lineHeight(descriptionFont());
    const qreal top = y + (kPathRow - (labelH + 2 + descH)) / 2;
    text(pathLabelFont(), BrightInk::color(), left + 12, top, QString::fromStdString(detail_.label));
    text(descriptionFont(), ZelvarColors::textSecondary(), left + 12, top + labelH + 2,
         SoundSourceBadge::pathDescription(detail_.path));
    y += kPathRow + kSpacing;
    divider();

    auto row = [&](const QString& label, const QString& value) {
        const QFont vf = rowValueFont();
        const QFontMetricsF vm(vf);
        text(rowLabelFont(), ZelvarColors::textSecondary(), left, y, label);
        text(vf, ZelvarColors::metalLight(), right - vm.horizontalAdvance(value), y, value);
        y += lineHeight(vf) + kSpacing;
    };
    row(QStringLiteral("Instrument"), QString::fromStdString(detail_.instrument));
    row(QStringLiteral("Path"), detail_.path == AudioPathType::main ? QStringLiteral("MAIN") : QStringLiteral("FACTORY"));
    if (detail_.vcpuActive) divider();
}

} // namespace zv
