#include "views/transport/TabGroupBox.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "views/controls/BrightInk.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kRadius = 6;

QFont keyFont() { return ZelvarFonts::themed(8, QFont::ExtraBold, 1.5); }

int labelHeight() { return int(std::ceil(QFontMetricsF(keyFont()).height())); }

} // namespace

TabGroupBox::TabGroupBox(const QString& key, QWidget* parent) : QWidget(parent), key_(key) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 2, 5, 3 + labelHeight());
    column->setSpacing(1);
    tabs_ = new QHBoxLayout();
    tabs_->setSpacing(2);
    column->addLayout(tabs_);
}

void TabGroupBox::addTab(QWidget* tab) { tabs_->addWidget(tab); }

void TabGroupBox::setSelectedAccent(std::optional<QColor> accent) {
    if (accent == accent_) return;
    accent_ = accent;
    update();
}

QColor TabGroupBox::fillColor() const { return accent_ ? withOpacity(*accent_, 0.18) : BrightInk::color(0.06); }
QColor TabGroupBox::outlineColor() const { return accent_ ? withOpacity(*accent_, 0.5) : BrightInk::color(0.15); }
QColor TabGroupBox::labelColor() const { return BrightInk::color(accent_ ? 1 : 0.45); }

void TabGroupBox::changeEvent(QEvent* e) {
    // The label's height follows the theme's type design.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange)
        layout()->setContentsMargins(5, 2, 5, 3 + labelHeight());
    QWidget::changeEvent(e);
}

void TabGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // Under the tabs after the column's spacing of 1, moved 1 up.
    const QRect tabs = tabs_->geometry();
    const qreal top = tabs.y() + tabs.height() + 1 - 1;
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.tab-group"));
    const FaceKey key{{kind, FaceCache::part(key_), accent_ ? qint64(accent_->rgba()) : -1, qint64(top * 64),
                       FaceCache::sizePart(r.size()), FaceCache::themePart()}};
    FaceCache::paint(p, r, key, [&](QPainter& fp, const QRectF& face) {
        fp.fillPath(continuousRoundedRect(face, kRadius), fillColor());
        strokeInside(fp, face, kRadius, 1, outlineColor());
        const QFont f = keyFont();
        const QFontMetricsF m(f);
        fp.setFont(f);
        fp.setPen(labelColor());
        fp.drawText(QPointF(face.center().x() - m.horizontalAdvance(key_) / 2, face.top() + top + m.ascent()), key_);
    });
}

} // namespace zv
