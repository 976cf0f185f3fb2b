#include "views/main/WindowScreenshot.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv {

QString WindowScreenshot::folder() { return paths::home() + QStringLiteral("/DAW/marketing/screenshots"); }

QString WindowScreenshot::capture(QWidget* window, const QString& suffix) {
    if (!window || window->width() <= 0 || window->height() <= 0) return {};
    // The suffix names a file inside the folder, never a path.
    if (suffix.contains(QLatin1Char('/')) || suffix.startsWith(QLatin1Char('.'))) return {};
    const qreal dpr = window->devicePixelRatioF();
    QImage image((QSizeF(window->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    window->render(&image);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};

    paths::ensureDir(folder());
    const QString name = QStringLiteral("zelvar_") +
                         (suffix.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"))
                                           : suffix) +
                         QStringLiteral(".png");
    const QString path = QDir(folder()).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) return {};
    log::errorLine("[SCREENSHOT] Saved " + std::to_string(window->width()) + "x" + std::to_string(window->height()) +
                   " to " + path.toStdString());
    return path;
}

} // namespace zv
