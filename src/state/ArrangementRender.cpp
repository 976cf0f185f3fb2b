#include "state/ArrangementRender.h"

#include <QDir>

#include <algorithm>
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace zv {

namespace {

bool start(EngineState& s, std::vector<ZelvarEngine::RenderJob> jobs, std::function<void(const std::string&)> done)
{
    const auto& e = s.engine.get();
    if (!e) return false;
    QPointer<EngineState> self(&s);
    const bool started = e->startOfflineRender(std::move(jobs), [self, done](std::string error) {
        if (self) {
            self->isBouncing = false;
            self->bounceProgressValue = error.empty() ? 1.0f : 0.0f;
        }
        if (done) done(error);
    });
    if (started) {
        s.isBouncing = true;
        s.bounceProgressValue = 0.0f;
    }
    return started;
}

// A track name as a file name: no folder separators, nothing hidden.
std::string fileSafe(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') c = '_';
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    return name.empty() ? std::string("Track") : name;
}

} // namespace

RenderRange bounceRange(const EngineState& s)
{
    if (s.loopEnabled.get() && s.loopStart.get() < s.loopEnd.get()) return {s.loopStart.get(), s.loopEnd.get()};
    uint64_t end = 0;
    if (const auto& e = s.engine.get()) end = e->arrangementEnd();
    const double bpm = s.projectBPM.get();
    if (std::isfinite(bpm) && bpm > 0)
        for (const auto& [track, clips] : s.timelineMidiClips.get())
            for (const MIDIClip& c : clips) {
                const double last = (c.startBeat + c.durationBeats) * 60.0 / bpm * 48000.0;
                if (std::isfinite(last) && last > 0) end = std::max(end, uint64_t(std::min(last, 9.0e15)));
            }
    return {0, end};
}

bool bounceArrangement(EngineState& s, const std::string& path, uint32_t format,
                       std::function<void(const std::string&)> done)
{
    const RenderRange range = bounceRange(s);
    if (range.end <= range.start) return false;
    ZelvarEngine::RenderJob job;
    job.path = path;
    job.start = range.start;
    job.end = range.end;
    job.format = format;
    return start(s, {job}, std::move(done));
}

bool exportStems(EngineState& s, const std::string& folder, uint32_t format,
                 std::function<void(const std::string&)> done)
{
    const RenderRange range = bounceRange(s);
    const auto& tracks = s.arrangement.get();
    if (range.end <= range.start || tracks.empty()) return false;
    std::vector<ZelvarEngine::RenderJob> jobs;
    for (size_t i = 0; i < tracks.size(); ++i) {
        ZelvarEngine::RenderJob job;
        job.path = QDir(QString::fromStdString(folder))
                       .filePath(QString::fromStdString(std::to_string(i + 1) + " " + fileSafe(tracks[i].name) + ".wav"))
                       .toStdString();
        job.start = range.start;
        job.end = range.end;
        job.format = format;
        job.onlyTrack = uint32_t(i);
        jobs.push_back(std::move(job));
    }
    return start(s, std::move(jobs), std::move(done));
}

} // namespace zv
