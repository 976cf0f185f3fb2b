#pragma once
// The pan read-out: "C" within 0.01 of the centre, otherwise "L" or "R" and the whole percent
// towards that side, truncated ("L50", "R25", "R100").
#include <QString>

namespace zv {

QString panText(float pan);

} // namespace zv
