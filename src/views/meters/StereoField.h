#pragma once
// The stereo arithmetic of the vector scope: phase correlation, the point of a sample pair on
// the X/Y or goniometer plot, and the thinned point lists of an analysed file.
#include <QPointF>

#include <cstddef>
#include <span>
#include <vector>

namespace zv::stereofield {

// ΣLR / √(ΣL² · ΣR²) over the whole frames of interleaved audio, between its first two
// channels (an incomplete last frame is ignored; one channel is correlated with itself):
// +1 mono in phase, −1 one side inverted, 0 uncorrelated or silent.
float correlation(std::span<const float> interleaved, int channels = 2);

// Where a pair lands in a plot of radius r about `centre`: X/Y puts left to the right and right
// upwards; the goniometer turns that by 45 degrees (mono vertical, inverted horizontal).
// Samples beyond ±1 are clamped.
QPointF plotPoint(float left, float right, bool goniometer, QPointF centre, double r);

struct Thinned {
    std::vector<float> left, right;
};
// Every step-th frame, step = frames / 8192 for files of 8192 frames or more (between 8192 and
// 16383 points), every frame for shorter ones. A mono file gives both channels from its one.
Thinned thin(std::span<const float> interleaved, int channels);

} // namespace zv::stereofield
