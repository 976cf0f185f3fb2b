#include "views/main/VersionStamp.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

#ifndef ZELVAR_VERSION
#define ZELVAR_VERSION ""
#endif
#ifndef ZELVAR_BUILD_NUMBER
#define ZELVAR_BUILD_NUMBER ""
#endif

namespace zv {

namespace {

constexpr qreal trailing = 6, below = 3;

QFont stampFont() { return ZelvarFonts::system(9, QFont::Medium, FontDesign::monospaced); }

} // namespace

VersionStamp::VersionStamp(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) parent->installEventFilter(this);
    place();
}

QString VersionStamp::compose(const QString& version, const QString& build) {
    return QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("0.0") : version) + QStringLiteral(".") +
           (build.isEmpty() ? QStringLiteral("0") : build);
}

const QString& VersionStamp::text() {
    static const QString stamp = compose(QStringLiteral(ZELVAR_VERSION), QStringLiteral(ZELVAR_BUILD_NUMBER));
    return stamp;
}

bool VersionStamp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void VersionStamp::place() {
    if (!parentWidget()) return;
    const QFontMetricsF fm(stampFont());
    const QSize s = QSizeF(fm.horizontalAdvance(text()) + trailing + 1, fm.height() + below).toSize();
    setGeometry(parentWidget()->width() - s.width(), parentWidget()->height() - s.height(), s.width(), s.height());
}

void VersionStamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(stampFont());
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.25f));
    p.drawText(QRectF(rect()).adjusted(0, 0, -trailing, -below), Qt::AlignRight | Qt::AlignBottom, text());
}

} // namespace zv
