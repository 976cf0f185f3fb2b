#include "bridge/files/SampleResolver.h"

#include "platform/Paths.h"

#include <QFileInfo>

namespace zv {

namespace {
bool plainName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\0') == std::string::npos;
}
} // namespace

std::string SampleResolver::externalSamplesDirectory() {
    return (zv::paths::appData() + QStringLiteral("/Samples")).toStdString();
}

std::optional<std::string> SampleResolver::resolve(const std::string& name, const std::string& ext) {
    const std::string file = name + "." + ext;
    if (!plainName(name) || !plainName(file) || ext.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& dir : {(zv::paths::resources() + QStringLiteral("/LibrarySamples")).toStdString(),
                                   externalSamplesDirectory()}) {
        const QFileInfo info(QString::fromStdString(dir + "/" + file));
        if (info.isFile()) return info.absoluteFilePath().toStdString();
    }
    return std::nullopt;
}

} // namespace zv
