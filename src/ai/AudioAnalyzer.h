#pragma once
// Stateless measurements of a whole signal for the analysis displays. Every function keeps no
// state and may run on any thread (the displays call them on their background work).
#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>


namespace zv {

// The spectrum summary of an analysed signal.
struct SpectralProfile {
    std::vector<float> magnitudes; // 256 levels in dB; element k stands for k × rate / 512 Hz
    float lufs = -120;             // integrated loudness
    float dynamicRangeDB = 0;      // peak level minus RMS level
    float stereoWidth = 0;         // 0 … 1
    int64_t sampleRate = 0;
    int64_t frameCount = 0;
    bool operator==(const SpectralProfile&) const = default;
};


class AudioAnalyzer {
public:
    AudioAnalyzer() = delete;

    struct MonoAudio {
        std::vector<float> samples; // the only channel, or the mean of the first two
        int64_t sampleRate = 0;
    };

    // The whole file as mono at its own rate, or why it could not be read.
    static std::variant<MonoAudio, QString> loadAudioFile(const std::string& path);

    // 256 averaged power levels of 512-point Hann-windowed frames at a hop of 256, the
    // integrated loudness and the peak-to-RMS range.
    static SpectralProfile analyzeSpectrum(const std::vector<float>& samples, int64_t sampleRate);
    // The profile of the mid signal with the stereo width of the pair; the profile of `left`
    // alone when the two differ in length or one is empty.
    static SpectralProfile analyzeSpectrumStereo(const std::vector<float>& left, const std::vector<float>& right,
                                                 int64_t sampleRate);
    // Integrated loudness (BS.1770: K-weighting, 400 ms blocks, absolute and relative gates)
    // in LUFS; −120 when empty, shorter than one block or nothing passes the gates.
    static float computeLUFS(const std::vector<float>& samples, int64_t sampleRate);
    // Fundamental frequency in Hz by the YIN difference function over the first 4096 samples
    // (50 … 2000 Hz, threshold 0.1); 0 below 512 samples or when no period is found.
    static float detectPitch(const std::vector<float>& samples, int64_t sampleRate);
    // Tempo from the onsets: 6000 / the best lag of a 100 Hz onset train, folded into
    // 80 … 160; 120 when fewer than four onsets are found. Always above 0.
    static double detectBPM(const std::vector<float>& samples, int64_t sampleRate);
    // Interleaved left/right pairs to one value per pair; 0 or 1 values are returned unchanged.
    static std::vector<float> downmixToMono(const std::vector<float>& interleaved);
};

} // namespace zv
