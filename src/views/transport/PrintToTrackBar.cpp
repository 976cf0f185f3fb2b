#include "views/transport/PrintToTrackBar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "views/theme/ShadowLayer.h"
#include "views/theme/Shadows.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/TransportFormat.h"

namespace zv {

namespace {

constexpr qreal kPadX = 10, kSpacing = 8;

QFont nameFont() { return ZelvarFonts::themed(10, QFont::Medium); }
// Both designs (DejaVu Sans and Sans Mono) set their digits at one width.
QFont elapsedFont() { return ZelvarFonts::themed(11, QFont::Bold); }

// "Add as Track": a red dot and the words on a raised face that brightens under the pointer.
class AddAsTrackButton : public QAbstractButton {
public:
    explicit AddAsTrackButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setText(QStringLiteral("Add as Track"));
        ShadowLayer::cast(
            this,
            [](QPainter& p, const QRectF& g) {
                shadows::paintOuter(p, g, 5, QColor::fromRgbF(0, 0, 0, 0.4f), 2, QPointF(0, 1), shadows::Shape::roundedRect, true);
            },
            QMarginsF(4, 4, 4, 6));
    }
    bool hovered() const { return hovered_; }
    static QFont labelFont() { return ZelvarFonts::themed(10, QFont::DemiBold); }
    QSize sizeHint() const override {
        const QFontMetricsF m(labelFont());
        return QSize(int(std::ceil(10 + 6 + 4 + m.horizontalAdvance(text()) + 10)), int(std::ceil(m.height() + 10)));
    }

protected:
    void enterEvent(QEnterEvent* e) override {
        hovered_ = true;
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        hovered_ = false;
        update();
        QAbstractButton::leaveEvent(e);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
        QAbstractButton::changeEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, hovered_ ? ZelvarColors::metalDark() : ZelvarColors::bgElevated());
        g.setColorAt(1, hovered_ ? ZelvarColors::bgElevated() : ZelvarColors::bgSurface());
        p.fillPath(continuousRoundedRect(r, 5), g);
        strokeInside(p, r, 5, 1, hovered_ ? ZelvarColors::metalMid() : ZelvarColors::metalDark());
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZelvarColors::recordRed(), hovered_ ? 0.9 : 0.6));
        p.drawEllipse(QRectF(10, r.center().y() - 3, 6, 6));
        const QFont f = labelFont();
        const QFontMetricsF m(f);
        p.setFont(f);
        p.setPen(hovered_ ? QColor(Qt::white) : ZelvarColors::metalLight());
        p.drawText(QPointF(10 + 6 + 4, r.center().y() - m.height() / 2 + m.ascent()), text());
    }

private:
    bool hovered_ = false;
};

// "STOP" in white heavy type on the record red.
class PrintStopButton : public QAbstractButton {
public:
    explicit PrintStopButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setText(QStringLiteral("STOP"));
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(ZelvarFonts::themed(9, QFont::ExtraBold));
        return QSize(int(std::ceil(m.horizontalAdvance(text()) + 20)), int(std::ceil(m.height() + 8)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(continuousRoundedRect(r, 4), withOpacity(ZelvarColors::recordRed(), 0.7));
        const QFont f = ZelvarFonts::themed(9, QFont::ExtraBold);
        const QFontMetricsF m(f);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPointF(10, r.center().y() - m.height() / 2 + m.ascent()), text());
    }
};

} // namespace

PrintToTrackBar::PrintToTrackBar(EngineState& state, QWidget* parent) : StateView<PrintToTrackBarSnapshot>(state, parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    add_ = new AddAsTrackButton(this);
    stop_ = new PrintStopButton(this);
    stop_->hide();
    connect(add_, &QAbstractButton::clicked, this, [this] { state_.startPrintToTrack(); });
    connect(stop_, &QAbstractButton::clicked, this, [this] { state_.stopPrintToTrack(); });
}

PrintToTrackBarSnapshot PrintToTrackBar::read(const EngineState& s) const {
    return {s.isPrintingToTrack, s.printToTrackProgress, s.printToTrackElapsed, s.activeInstrumentLabel()};
}

void PrintToTrackBar::apply(const PrintToTrackBarSnapshot& now, const PrintToTrackBarSnapshot& was) {
    if (now.printing != was.printing) {
        add_->setVisible(!now.printing);
        stop_->setVisible(now.printing);
    }
    update();
}

QString PrintToTrackBar::elapsedText() const { return TransportFormat::elapsed(snapshot().elapsed); }

qreal PrintToTrackBar::progressFill() const {
    const qreal p = snapshot().progress;
    return std::isfinite(p) ? progressWidth * std::clamp(p, 0.0, 1.0) : 0;
}

QString PrintToTrackBar::statusText() const {
    const QString name = QString::fromStdString(snapshot().instrument);
    return snapshot().printing ? QStringLiteral("Recording ") + name : name;
}

QSize PrintToTrackBar::sizeHint() const { return QSize(360, barHeight); }
QSize PrintToTrackBar::minimumSizeHint() const { return QSize(200, barHeight); }

void PrintToTrackBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void PrintToTrackBar::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) place();
    QWidget::changeEvent(e);
}

void PrintToTrackBar::place() {
    for (QAbstractButton* b : {add_, stop_}) {
        const QSize s = b->sizeHint();
        b->setGeometry(width() - int(kPadX) - s.width(), (height() - s.height()) / 2, s.width(), s.height());
    }
}

void PrintToTrackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const bool printing = snapshot().printing;
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, printing ? QColor::fromRgbF(0.2f, 0.06f, 0.06f) : ZelvarColors::bgPanel());
    bg.setColorAt(1, printing ? ZelvarColors::bgPanel() : QColor::fromRgbF(0.06f, 0.06f, 0.1f));
    p.fillRect(r, bg);

    const qreal cy = r.center().y();
    qreal x = r.left() + kPadX;
    const QFont nf = nameFont();
    const QFontMetricsF nm(nf);
    if (!printing) {
        const qreal side = SymbolImage::sideFor(11);
        SymbolImage::paint(p, QRectF(x, cy - side / 2, side, side), QStringLiteral("waveform.badge.plus"),
                           ZelvarColors::metalHighlight());
        x += side + kSpacing;
        p.setFont(nf);
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(QPointF(x, cy - nm.height() / 2 + nm.ascent()),
                   nm.elidedText(statusText(), Qt::ElideRight, add_->x() - kSpacing - x));
    } else {
        const QColor red = ZelvarColors::recordRed();
        const QRectF dot(x, cy - 4, 8, 8);
        shadows::paintOuter(p, dot, 4, withOpacity(red, 0.6), 4, {}, shadows::Shape::ellipse);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(dot);
        x += 8 + kSpacing;
        const QString status = statusText();
        p.setFont(nf);
        p.setPen(withOpacity(red, 0.9));
        p.drawText(QPointF(x, cy - nm.height() / 2 + nm.ascent()), status);
        x += nm.horizontalAdvance(status) + kSpacing;
        const QFont ef = elapsedFont();
        const QFontMetricsF em(ef);
        p.setFont(ef);
        p.setPen(ZelvarColors::lcdText());
        p.drawText(QPointF(x, cy - em.height() / 2 + em.ascent()), elapsedText());

        const QRectF track(stop_->x() - kSpacing - progressWidth, cy - 1.5, progressWidth, 3);
        p.fillPath(continuousRoundedRect(track, 2), ZelvarColors::bgInset());
        const qreal fill = progressFill();
        if (fill > 0)
            p.fillPath(continuousRoundedRect(QRectF(track.left(), track.top(), fill, 3), 2), withOpacity(red, 0.7));
    }
    p.fillRect(topLine(r), printing ? withOpacity(ZelvarColors::recordRed(), 0.2) : withOpacity(ZelvarColors::metalDark(), 0.5));
}

} // namespace zv
