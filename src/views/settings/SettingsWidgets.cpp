#include "views/settings/SettingsWidgets.h"

#include <QHBoxLayout>

#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace settingsui {

SettingsText* text(const QString& s, qreal size, ThemeColor color, QFont::Weight weight, qreal tracking, QWidget* parent) {
    return new SettingsText(s, ZelvarFonts::themed(size, weight, tracking), [color] { return ZelvarColors::of(color); },
                            parent);
}

SettingsText* textIn(const QString& s, const QFont& font, std::function<QColor()> color, QWidget* parent) {
    return new SettingsText(s, font, std::move(color), parent);
}

QWidget* emptyMessage(const QString& s) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 16, 0, 16);
    auto* label = text(s, 10, &ThemePalette::textDisabled);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label, 1);
    box->setObjectName(QStringLiteral("emptyMessage"));
    return box;
}

SettingsText* metaLabel(const QString& s) { return text(s, 9, &ThemePalette::textDisabled, QFont::Normal, 0.5); }

RaisedButton* raisedTextButton(const QString& label, qreal size, ThemeColor color, const QMarginsF& padding,
                               qreal cornerRadius) {
    auto* b = new RaisedButton(label);
    b->setLabelFont(ZelvarFonts::themed(size, QFont::DemiBold, 0.5));
    b->setForeground(ColorRef(color));
    b->setPadding(padding);
    b->setCornerRadius(cornerRadius);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

namespace {
// The LCD glass: fill, border and its inset.
class LcdBox : public QWidget {
public:
    explicit LcdBox(const QString& s) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 7, 8, 7);
        label_ = text(s, 11, &ThemePalette::lcdText, QFont::Medium, 0.5);
        label_->setAlignment(Qt::AlignCenter);
        row->addWidget(label_, 1);
        label_->setObjectName(QStringLiteral("lcdText"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(ZelvarColors::lcdBorder(), 1));
        p.setBrush(ZelvarColors::lcdBg());
        p.drawRoundedRect(r, 5, 5);
        ZelvarEffects::lcdInset(p, r, 5);
    }

private:
    SettingsText* label_;
};
} // namespace

QWidget* lcdDisplay(const QString& s) { return new LcdBox(s); }

QWidget* engineCell(const QString& label, QWidget* content) {
    auto* cell = new QWidget;
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(text(label, 8, &ThemePalette::textDisabled, QFont::Bold, 0.8));
    col->addWidget(content);
    return cell;
}

void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the page at once; deleted later, since a button may be clearing its own page.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
            inner->deleteLater();
        }
        delete item;
    }
}

} // namespace settingsui

SectionCard::SectionCard(QWidget* parent, Inset inset) : QWidget(parent), inset_(inset) {
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(12, 12, 12, 12);
    content_->setSpacing(10);
    new DecorationOverlay(this, [this](QPainter& p, const QRectF& r) {
        ZelvarEffects::chromeStroke(p, r, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 8, 1);
        if (inset_ == Inset::slot) ZelvarEffects::slotInset(p, r, 8);
        else ZelvarEffects::controlInset(p, r, 8);
        ZelvarEffects::shineTop(p, r, 0.04, 8);
    });
}

SectionCard::SectionCard(const QString& title, QWidget* trailing, QWidget* parent, Inset inset)
    : SectionCard(parent, inset) {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* t = settingsui::text(title, 10, &ThemePalette::textSecondary, QFont::DemiBold, 0.8);
    t->setObjectName(QStringLiteral("cardTitle"));
    header->addWidget(t);
    header->addStretch(1);
    if (trailing) header->addWidget(trailing);
    content_->addLayout(header);
}

SectionCard* SectionCard::bare(QWidget* parent, Inset inset) { return new SectionCard(parent, inset); }

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::bgSecondary());
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

SettingsTabIcon::SettingsTabIcon(const QString& tab, QWidget* parent) : QWidget(parent), tab_(tab) {
    setFixedSize(12, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsTabIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    draw(p, tab_, size(), color_);
}

void SettingsTabIcon::draw(QPainter& p, const QString& tab, const QSizeF& size, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(size.width(), size.height()) / 12.0;
    p.scale(s, s);
    const QPen pen(color, 1.2);
    auto dot = [&](qreal x, qreal y, qreal d) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(x, y, d, d));
    };
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    if (tab == QLatin1String("audio")) {
        QPainterPath path(QPointF(1, 4));
        path.lineTo(6, 1);
        path.lineTo(11, 4);
        path.lineTo(11, 9);
        path.quadTo(11, 10, 10, 10);
        path.lineTo(2, 10);
        path.quadTo(1, 10, 1, 9);
        path.closeSubpath();
        p.drawPath(path);
    } else if (tab == QLatin1String("midi")) {
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        dot(3.9, 4.4, 1.2);
        dot(6.9, 4.4, 1.2);
        dot(5.4, 6.9, 1.2);
    } else if (tab == QLatin1String("mappings")) {
        const qreal ys[3] = {3, 6, 9};
        const QPointF knobs[3] = {{2.8, 1.8}, {6.8, 4.8}, {3.8, 7.8}};
        for (int i = 0; i < 3; ++i) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(2, ys[i]), QPointF(10, ys[i]));
            dot(knobs[i].x(), knobs[i].y(), 2.4);
        }
    } else if (tab == QLatin1String("appearance")) {
        QPainterPath path(QPointF(3, 10));
        path.lineTo(6, 2);
        path.lineTo(9, 10);
        path.moveTo(4, 7);
        path.lineTo(8, 7);
        p.drawPath(path);
    }
    p.restore();
}

SettingsRowFrame::SettingsRowFrame(int vertical, int spacing, QWidget* parent) : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(8, vertical, 8, vertical);
    row_->setSpacing(spacing);
}

void SettingsRowFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::bgSurface());
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

} // namespace zv
