#pragma once
// The ALSA library prints every failed probe (a machine without a sound card, no sequencer) on
// standard error, eight lines a time, and the device monitor probes every second. Its printer is
// replaced, once for the process, by one that prints nothing; absence is reported by our own
// lines, once.

namespace zv {

void silenceAlsaErrors();

} // namespace zv
