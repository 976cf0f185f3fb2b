// EngineState: vintage poly patch files, one compact JSON object per numbered patch in the
// application data folder. Saves are atomic; a damaged or foreign file is refused with a line
// saying why and changes nothing.
#include <QFileInfo>

#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "state/EngineState.h"

namespace zv {

namespace {

// A patch file is a few kilobytes; anything far larger is not one.
constexpr int64_t kMaxPatchBytes = 1 << 20;

QString patchDir() { return paths::appData() + "/VintagePolyPatches"; }

std::string fileNameOf(const std::string& path) { return QString::fromStdString(path).section('/', -1).toStdString(); }

} // namespace

std::string EngineState::vintagePolyPatchPath(int64_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%03lld.json", static_cast<long long>(number));
    return (patchDir() + "/" + QString::fromLatin1(name)).toStdString();
}

std::optional<std::string> EngineState::vintagePolySavePatch(const VintagePolyPatch& patch, int64_t number,
                                                             std::string* error)
{
    paths::ensureDir(patchDir());
    const std::string path = vintagePolyPatchPath(number);
    std::string why;
    if (!AtomicFile::write(path, patch.toJson(), &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    log::errorLine("[VintagePoly-PATCH] saved " + patch.name + " → " + fileNameOf(path));
    return path;
}

std::optional<EngineState::VintagePolyPatch> EngineState::vintagePolyLoadPatch(int64_t number, std::string* error)
{
    const std::string path = vintagePolyPatchPath(number);
    const std::string name = fileNameOf(path);
    std::string why;
    const auto bytes = AtomicFile::read(path, kMaxPatchBytes, &why);
    if (!bytes) {
        // No patch under this number is an ordinary answer, not a fault worth a line.
        if (QFileInfo::exists(QString::fromStdString(path)))
            log::errorLine("[VintagePoly-PATCH] " + name + " not loaded: " + why);
        if (error) *error = why;
        return std::nullopt;
    }
    auto patch = VintagePolyPatch::fromJson(*bytes, &why);
    if (!patch) {
        log::errorLine("[VintagePoly-PATCH] " + name + " not loaded: " + why);
        if (error) *error = why;
        return std::nullopt;
    }
    log::errorLine("[VintagePoly-PATCH] loaded " + patch->name + " from " + name);
    return patch;
}

} // namespace zv
