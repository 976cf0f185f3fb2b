// Project tracks, automation lanes and the snapshot undo history of the engine model.
#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "bridge/AudioGraphState.h"
#include "bridge/AutomationCurve.h"
#include "bridge/ZelvarEngine.h"

namespace zv {

namespace {

// Shortest text that reads back to the same float, with ".0" on whole numbers.
std::string floatText(float v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string curveJson(const std::string& curve)
{
    return nlohmann::json(curve).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void sortLane(std::vector<ZelvarEngine::AutomationPt>& lane)
{
    std::stable_sort(lane.begin(), lane.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
}

} // namespace

std::optional<int64_t> ZelvarEngine::addTrack(uint32_t type)
{
    const char* word = "Audio";
    const char* typeName = "audio";
    switch (type) {
    case 1: word = "Instrument"; typeName = "instrument"; break;
    case 2: word = "Bus"; typeName = "bus"; break;
    case 3: word = "Aux"; typeName = "aux"; break;
    default: break;
    }
    const auto same = std::count_if(projectTracks.begin(), projectTracks.end(),
                                    [&](const ProjectTrack& t) { return t.trackType == typeName; });
    ProjectTrack track;
    track.name = std::string(word) + " " + std::to_string(same + 1);
    track.trackType = typeName;
    pushUndo("Add Track " + track.name);
    const auto index = static_cast<int64_t>(projectTracks.size());
    projectTracks.push_back(std::move(track));
    return index;
}

std::optional<int64_t> ZelvarEngine::addAutomationPoint(uint32_t trackIndex,
                                                        const std::string& paramName,
                                                        uint64_t position, float value)
{
    if (trackIndex >= projectTracks.size()) return std::nullopt;
    // A value that is not a number could never be saved: the project would stop saving.
    if (!std::isfinite(value)) return std::nullopt;
    pushUndo("Add Automation Point");
    auto& lane = projectTracks[trackIndex].automation[paramName];
    lane.push_back(AutomationPt{position, value, "linear", 0.0f, 0.0f});
    sortLane(lane);
    for (size_t i = 0; i < lane.size(); ++i)
        if (lane[i].position == position && lane[i].value == value) return static_cast<int64_t>(i);
    return 0;
}

bool ZelvarEngine::removeAutomationPoint(uint32_t trackIndex, const std::string& paramName,
                                         uint32_t pointIndex)
{
    if (trackIndex >= projectTracks.size()) return false;
    auto& lanes = projectTracks[trackIndex].automation;
    const auto it = lanes.find(paramName);
    if (it == lanes.end() || pointIndex >= it->second.size()) return false;
    pushUndo("Remove Automation Point");
    // An emptied lane stays listed.
    it->second.erase(it->second.begin() + pointIndex);
    return true;
}

bool ZelvarEngine::moveAutomationPoint(uint32_t trackIndex, const std::string& paramName,
                                       uint32_t pointIndex, uint64_t newTime, float newValue)
{
    if (trackIndex >= projectTracks.size() || !std::isfinite(newValue)) return false;
    auto& lanes = projectTracks[trackIndex].automation;
    const auto it = lanes.find(paramName);
    if (it == lanes.end() || pointIndex >= it->second.size()) return false;
    it->second[pointIndex].position = newTime;
    it->second[pointIndex].value = newValue;
    sortLane(it->second);
    return true;
}

bool ZelvarEngine::setAutomationCurve(uint32_t trackIndex, const std::string& paramName,
                                      uint32_t pointIndex, const std::string& curveType, float cx,
                                      float cy)
{
    if (trackIndex >= projectTracks.size()) return false;
    auto& lanes = projectTracks[trackIndex].automation;
    const auto it = lanes.find(paramName);
    if (it == lanes.end() || pointIndex >= it->second.size()) return false;
    AutomationPt& p = it->second[pointIndex];
    p.curve = curveType;
    p.cx = cx;
    p.cy = cy;
    return true;
}

std::vector<std::string> ZelvarEngine::getAutomationLanes(uint32_t trackIndex) const
{
    std::vector<std::string> names;
    if (trackIndex >= projectTracks.size()) return names;
    for (const auto& [name, lane] : projectTracks[trackIndex].automation) names.push_back(name);
    return names; // std::map keeps them in plain string order
}

std::optional<std::string> ZelvarEngine::getAutomationJSON(uint32_t trackIndex,
                                                           const std::string& paramName) const
{
    if (trackIndex >= projectTracks.size()) return std::nullopt;
    const auto& lanes = projectTracks[trackIndex].automation;
    const auto it = lanes.find(paramName);
    if (it == lanes.end()) return std::nullopt;
    std::string out = "[";
    for (const AutomationPt& p : it->second) {
        if (out.size() > 1) out += ',';
        // A bezier's pair travels in its curve text; a curve read from a file is escaped.
        out += "{\"position\":" + std::to_string(p.position) + ",\"value\":" + floatText(p.value) +
               ",\"curve\":" + curveJson(automationCurveText(p.curve, p.cx, p.cy)) + "}";
    }
    out += ']';
    return out;
}

void ZelvarEngine::pushUndo(const std::string& description)
{
    undoStack.push_back(ProjectSnapshot{description, projectTracks, captureAttachment()});
    redoStack.clear();
}

std::any ZelvarEngine::captureAttachment() const
{
    return captureUndoAttachment ? captureUndoAttachment() : std::any();
}

void ZelvarEngine::restoreSnapshot(ProjectSnapshot& s)
{
    projectTracks = std::move(s.tracks);
    applyProjectTrackMix();
    if (restoreUndoAttachment && s.attached.has_value()) restoreUndoAttachment(std::move(s.attached));
}

std::optional<std::string> ZelvarEngine::undoAction()
{
    if (undoStack.empty()) return std::nullopt;
    ProjectSnapshot s = std::move(undoStack.back());
    undoStack.pop_back();
    redoStack.push_back(ProjectSnapshot{s.description, std::move(projectTracks), captureAttachment()});
    restoreSnapshot(s);
    return s.description;
}

std::optional<std::string> ZelvarEngine::redoAction()
{
    if (redoStack.empty()) return std::nullopt;
    ProjectSnapshot s = std::move(redoStack.back());
    redoStack.pop_back();
    undoStack.push_back(ProjectSnapshot{s.description, std::move(projectTracks), captureAttachment()});
    restoreSnapshot(s);
    return s.description;
}

std::vector<std::string> ZelvarEngine::undoHistory(uint32_t limit) const
{
    std::vector<std::string> out;
    for (auto it = undoStack.rbegin(); it != undoStack.rend() && out.size() < limit; ++it)
        out.push_back(it->description);
    return out;
}

void ZelvarEngine::clearUndoHistory()
{
    undoStack.clear();
    redoStack.clear();
}

void ZelvarEngine::replaceProjectTracks(std::vector<ProjectTrack> tracks)
{
    projectTracks = std::move(tracks);
    applyProjectTrackMix();
}

void ZelvarEngine::applyProjectTrackMix()
{
    if (!graphState) return;
    // Nodes of tracks that are gone forget their settings, so a solo left there silences nothing.
    for (size_t i = projectTracks.size(); i < size_t(AudioGraphState::kMaxTrackNodes); ++i) {
        const AudioGraphState::NodeMix m = graphState->nodeMix(int64_t(i));
        if (m.gain != 1.0f || m.pan != 0.0f || m.muted || m.soloed || m.bypass ||
            graphState->nodeSend(int64_t(i), 0) != 0.0f || graphState->nodeSend(int64_t(i), 1) != 0.0f)
            graphState->resetNodeMix(int64_t(i));
    }
    for (size_t i = 0; i < projectTracks.size(); ++i) {
        const ProjectTrack& t = projectTracks[i];
        const auto n = static_cast<int64_t>(i);
        if (std::isfinite(t.volume)) graphState->setNodeGain(n, t.volume);
        if (std::isfinite(t.pan)) graphState->setNodePan(n, t.pan);
        graphState->setNodeMute(n, t.muted);
        graphState->setNodeSolo(n, t.soloed);
        for (uint32_t b = 0; b < uint32_t(TrackChannel::kSends); ++b) {
            graphState->setNodeSend(n, b, t.channel.sends[b]);
            graphState->setNodeSendPreFader(n, b, t.channel.sendPreFader[b]);
        }
    }
}

} // namespace zv
