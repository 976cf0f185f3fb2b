#pragma once
// A headless engine model whose arrangement plays through the real render callback: tracks and
// clips of files the test writes, rendered host buffer by host buffer with the stream reader
// serving every stream before each buffer (as an offline render does), unless a test wants the
// reader left to itself.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "support/WavFile.h"

namespace zv::test {

class ArrangementFixture : public ::testing::Test {
public:
    QTemporaryDir dir;
    ZelvarEngine engine{48000, 256};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.startHeadless()) << "graph walker library not found";
        engine.setMasterGain(1.0f);
    }
    void TearDown() override { engine.stop(); }

    AudioCallbackState& cb() { return *engine.callbackState; }
    ArrangementPlayback& playback() { return *engine.arrangement; }

    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string wav(const std::string& name, const std::vector<float>& samples, uint16_t channels = 2,
                    uint32_t rate = 48000)
    {
        return writeFloatWav(path(name), samples, channels, rate);
    }
    // Stereo frames, zero but for `level` at each of `at`.
    static std::vector<float> impulses(size_t frames, std::vector<size_t> at, float level = 0.5f)
    {
        std::vector<float> v(frames * 2, 0.0f);
        for (size_t a : at) v[2 * a] = v[2 * a + 1] = level;
        return v;
    }
    // Stereo frames whose value is the frame's index times `step` (a file frame can be read back).
    static std::vector<float> ramp(size_t frames, float step = 1e-6f)
    {
        std::vector<float> v(frames * 2);
        for (size_t i = 0; i < frames; ++i) v[2 * i] = v[2 * i + 1] = float(i) * step;
        return v;
    }

    uint32_t addTrack(const std::string& name = "Audio")
    {
        ZelvarEngine::ProjectTrack t;
        t.name = name;
        t.id = "trk-" + std::to_string(engine.projectTracks.size() + 1);
        engine.projectTracks.push_back(t);
        return uint32_t(engine.projectTracks.size() - 1);
    }
    void addClip(uint32_t track, const std::string& file, uint64_t start, uint64_t length, uint64_t offset = 0)
    {
        engine.projectTracks[track].clips.push_back({file, start, start + length, offset});
    }
    // What the main thread does after every edit.
    void publish()
    {
        engine.publishArrangement();
        engine.applyProjectTrackMix();
    }

    void play(uint64_t from = 0)
    {
        engine.seek(from);
        engine.play();
    }
    // Renders `frames` in host buffers of `block` frames; with `serve`, every stream is read ahead
    // before each buffer.
    std::vector<float> render(size_t frames, uint32_t block = 256, bool serve = true)
    {
        std::vector<float> out(frames * 2, 0.0f);
        for (size_t done = 0; done < frames;) {
            const uint32_t n = uint32_t(std::min<size_t>(block, frames - done));
            if (serve) {
                EXPECT_TRUE(playback().serve()) << "the reader did not answer";
            }
            hostAudioCallback(nullptr, out.data() + 2 * done, n, 0);
            done += n;
        }
        return out;
    }

    // Frames whose left sample is louder than `threshold`.
    static std::vector<size_t> loudFrames(const std::vector<float>& out, float threshold = 1e-4f)
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < out.size() / 2; ++i)
            if (std::fabs(out[2 * i]) > threshold) at.push_back(i);
        return at;
    }
    static std::vector<float> channel(const std::vector<float>& out, int ch)
    {
        std::vector<float> v(out.size() / 2);
        for (size_t i = 0; i < v.size(); ++i) v[i] = out[2 * i + size_t(ch)];
        return v;
    }
    static double rms(const std::vector<float>& v, size_t from, size_t to)
    {
        double s = 0;
        for (size_t i = from; i < to; ++i) s += double(v[i]) * v[i];
        return to > from ? std::sqrt(s / double(to - from)) : 0.0;
    }
};

} // namespace zv::test
