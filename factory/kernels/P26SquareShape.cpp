// P26 square from the phase in main: amp while phase < width, else -amp. Context: amp, width.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p26_squareShape) {
    return splat(phase01(bus->main[0]) < ctx[1] ? ctx[0] : -ctx[0]);
}
