#include "bridge/audio/DylibResolver.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace zv::DylibResolver {
namespace {

enum class Where { Bundle, Dev };

std::optional<std::pair<QString, Where>> search(const QString& name) {
    const QString file = fileName(name);
    const QString candidates[] = {
        paths::nativeLibraries() + "/" + file,
        paths::resources() + "/" + file,
        paths::home() + "/Zelvar/nonet/bin/" + file,
        paths::home() + "/DAW/nonet/bin/" + file,
    };
    for (int i = 0; i < 4; ++i) {
        const QFileInfo info(candidates[i]);
        if (info.exists() && info.isFile()) return std::pair{candidates[i], i < 2 ? Where::Bundle : Where::Dev};
    }
    return std::nullopt;
}

} // namespace

QString fileName(const QString& name) { return "lib" + name + ".so"; }

std::optional<QString> resolve(const QString& name) {
    if (auto hit = search(name)) return hit->first;
    return std::nullopt;
}

std::optional<QString> resolveLogged(const QString& name, const QString& caller) {
    const auto hit = search(name);
    if (!hit) {
        log::line(QStringLiteral("[%1] %2.dylib NOT FOUND (checked Frameworks, Resources, and dev paths)")
                      .arg(caller, name)
                      .toStdString());
        return std::nullopt;
    }
    if (hit->second == Where::Dev)
        log::line(QStringLiteral("[%1] %2.dylib: using dev fallback (%3)").arg(caller, name, hit->first).toStdString());
    return hit->first;
}

} // namespace zv::DylibResolver
