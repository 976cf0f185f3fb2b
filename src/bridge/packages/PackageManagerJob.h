#pragma once
// One running install of a pack: shared by the main thread and the worker that unpacks it.
#include <QPointer>
#include <atomic>

#include "bridge/packages/PackageDownload.h"
#include "bridge/packages/PackageManager.h"

namespace zv {

struct PackageManager::Job {
    ZVPackage pack;
    std::atomic<bool> cancelled{false};
    QPointer<PackageDownload> download;
};

} // namespace zv
