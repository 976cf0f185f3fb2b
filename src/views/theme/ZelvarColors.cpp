#include "views/theme/ZelvarColors.h"

#include "state/EngineTypes.h"

namespace zv {

QColor ZelvarColors::pathColor(AudioPathType path) {
    switch (path) {
    case AudioPathType::factory: return QColor::fromRgbF(0.2f, 0.85f, 0.6f);
    case AudioPathType::main: return QColor::fromRgbF(0.5f, 0.5f, 0.6f);
    }
    return QColor::fromRgbF(0.5f, 0.5f, 0.6f);
}

} // namespace zv
