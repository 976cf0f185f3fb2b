#include "ai/ProjectAudioFile.h"

#include <sndfile.h>

#include <memory>

namespace zv {

namespace {

// More than this many samples is no display analysis (about three hours of stereo at 96 kHz).
constexpr sf_count_t kMaxSamples = sf_count_t(1) << 31;

} // namespace

std::variant<ProjectAudio, QString> readProjectAudio(const std::string& path)
{
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), &sf_close);
    if (!file) return QStringLiteral("cannot open the file (%1)").arg(QString::fromUtf8(sf_strerror(nullptr)));
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0)
        return QStringLiteral("the file has no readable audio");
    if (info.frames > kMaxSamples / info.channels) return QStringLiteral("the file is too long to analyse");
    ProjectAudio a;
    a.channels = info.channels;
    a.sampleRate = info.samplerate;
    a.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(file.get(), a.samples.data(), info.frames);
    if (got < info.frames && sf_error(file.get()) != SF_ERR_NO_ERROR)
        return QStringLiteral("reading failed (%1)").arg(QString::fromUtf8(sf_strerror(file.get())));
    a.samples.resize(size_t(got) * size_t(info.channels));
    return a;
}

} // namespace zv
