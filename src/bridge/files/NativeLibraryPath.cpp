#include "bridge/files/NativeLibraryPath.h"

#include "platform/Paths.h"

#include <QFileInfo>

namespace zv::files {

std::optional<std::string> findNativeLibrary(const std::string& name) {
    const QString file = QStringLiteral("lib%1.so").arg(QString::fromStdString(name));
    for (const QString& dir : {zv::paths::nativeLibraries(), QStringLiteral(ZELVAR_NATIVE_DIR)}) {
        const QFileInfo info(dir + QLatin1Char('/') + file);
        if (info.isFile()) return info.absoluteFilePath().toStdString();
    }
    return std::nullopt;
}

} // namespace zv::files
