#pragma once
// Captions of the replicas' button and pad rows, left to right.
#include <array>

namespace zv {

using ReplicaLabelRow = std::array<const char*, 8>;
inline constexpr ReplicaLabelRow lcxlButtonGreenLabels{"SYNTH", "ARP", "SCULP", "FIBER", "FM", "STRING", "PLUCK", "DRUMS"};
inline constexpr ReplicaLabelRow lcxlButtonBlueLabels{"ARC", "CHOIR", "VPOLY", "WAVE", "CHAIN", "CTRL", "MAKER", "MUTE"};
inline constexpr ReplicaLabelRow akaiButtonTopLabels = lcxlButtonGreenLabels;
inline constexpr ReplicaLabelRow akaiButtonBotLabels = lcxlButtonBlueLabels;
inline constexpr ReplicaLabelRow lkPadTopLabels{"ARC", "SYNTH", "WAVE", "BULL", "5", "6", "7", "8"};
inline constexpr ReplicaLabelRow lkPadBotLabels{"POLY", "ARP", "SCULP", "FIBER", "9", "10", "11", "12"};

} // namespace zv
