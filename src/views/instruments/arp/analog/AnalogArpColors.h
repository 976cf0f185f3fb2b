#pragma once
// The analog step arpeggiator editor's own colours, fixed by its design.
#include <QColor>

#include "views/theme/ZelvarColors.h"

namespace zv::analogcolors {

inline QColor silver() { return QColor::fromRgbF(0.78f, 0.78f, 0.78f); }
inline QColor dimSilver() { return QColor::fromRgbF(0.40f, 0.40f, 0.40f); }
inline QColor accent() { return QColor::fromRgbF(1.0f, 0.85f, 0.5f); }
inline QColor tie() { return QColor::fromRgbF(0.5f, 0.7f, 1.0f); }
inline QColor transpose() { return QColor::fromRgbF(0.6f, 0.9f, 0.6f); }
inline QColor ratchet() { return QColor::fromRgbF(1.0f, 0.6f, 0.4f); }
inline QColor prob() { return QColor::fromRgbF(0.7f, 0.5f, 1.0f); }
inline QColor bg() { return QColor::fromRgbF(0.03f, 0.03f, 0.03f); }
inline QColor selfOsc() { return QColor::fromRgbF(1.0f, 0.3f, 0.3f); }
inline QColor at(const QColor& c, qreal a) { return withOpacity(c, a); }

} // namespace zv::analogcolors
