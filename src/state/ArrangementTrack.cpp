#include "state/ArrangementTrack.h"

#include <QFileInfo>
#include <QString>

namespace zv {

std::string ArrangementClip::name() const
{
    return QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
}

int64_t ArrangementClip::colorIndex() const
{
    // FNV-1a over the path: stable across runs (std::hash need not be).
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : file) h = (h ^ c) * 1099511628211ull;
    return static_cast<int64_t>(h % 8);
}

} // namespace zv
