#include "views/mixer/TrackDisplayName.h"

namespace zv {

QString trackDisplayName(const TrackState& t)
{
    const QString n = QString::number(t.index);
    switch (t.nodeType) {
    case 0: return QStringLiteral("SRC ") + n;
    case 1: return QStringLiteral("FX ") + n;
    case 2: return QStringLiteral("MIX");
    case 3: return QStringLiteral("OUT");
    case 4: return QStringLiteral("SYN ") + n;
    default: return QStringLiteral("N") + n;
    }
}

} // namespace zv
