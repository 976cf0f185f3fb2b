#pragma once
// Reads a whole audio file for an offline display analysis, off the main thread.
#include <QString>

#include <string>
#include <variant>
#include <vector>

namespace zv {

struct ProjectAudio {
    std::vector<float> samples; // interleaved
    int channels = 0;
    int sampleRate = 0;
};

// The decoded file, or why it could not be read.
std::variant<ProjectAudio, QString> readProjectAudio(const std::string& path);

} // namespace zv
