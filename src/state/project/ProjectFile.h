#pragma once
// The project document: everything a saved project holds, and its JSON file (".zelvar").
//
// The text is pretty-printed with every object's keys sorted. Writing refuses what JSON cannot
// hold (non-finite numbers, untyped effect values of other kinds, invalid UTF-8) and replaces the
// file atomically, so an existing project is never left half written. Reading checks every
// value's type and range before anything is returned: a document is either read whole or not at
// all. Keys the document does not name are kept in each record and written back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/project/ProjectRecords.h"

namespace zv::project {

struct ProjectFile {
    uint32_t version = 1;
    std::string name;
    float tempo = 120;
    std::vector<uint32_t> timeSignature;
    uint32_t sampleRate = 48000;
    std::string created;  // ISO 8601
    std::string modified; // ISO 8601
    std::vector<TrackData> tracks;
    MasterBusData master;
    std::vector<MarkerData> markers;
    std::optional<DrumPatternData> drumPatterns;
    std::optional<std::vector<MidiMappingEntry>> ccMappings;
    std::optional<std::vector<TimelineMarkerData>> timelineMarkers;
    std::optional<std::vector<TimelineRegionData>> timelineRegions;
    std::optional<std::vector<MixerSnapshotData>> snapshots;
    std::optional<std::vector<PerformanceMacroData>> macros;
    std::optional<std::vector<ModRouteData>> modRoutes;
    std::optional<std::vector<TempoPointCodable>> tempoPoints;
    std::optional<std::string> activePanel;
    std::optional<bool> metronomeEnabled;
    std::optional<std::string> activeInstrument;
    UnknownKeys unknownKeys;
    bool operator==(const ProjectFile&) const = default;

    // Default project names, offered where no name is known (backups, stem export).
    static const std::array<const char*, 32> projectNames;

    // Version 1, the name or "Untitled", tempo 120, 4/4, the rate, created = modified = now
    // (UTC, whole seconds), no tracks, a master bus at volume 1, no markers, no optional parts.
    static ProjectFile empty(std::optional<std::string> name, uint32_t sampleRate);

    // Writes the document to the path through a temporary file and a rename. False when it
    // cannot be encoded ("[Project] Save failed — encoding error: ...") or written; `error`
    // receives the reason either way. An existing file at the path is untouched on failure.
    bool save(const std::string& path, std::string* error = nullptr) const;

    // Reads a document. Absent when the file cannot be read ("[Project] Load failed — file not
    // found: <path>") or is not a valid document ("[Project] Load failed — decode error: ...");
    // `error` receives the reason.
    static std::optional<ProjectFile> load(const std::string& path, std::string* error = nullptr);

    // The document's text; absent when it cannot be encoded ("[Project] JSON serialization
    // failed: ...").
    std::optional<std::string> toJSON(std::string* error = nullptr) const;

    // Reads a document from its text, as load() does after reading the file; logs nothing.
    static std::optional<ProjectFile> fromJSON(std::string_view text, std::string* error = nullptr);

    // The largest project file that load() reads. Its parsed tree is bounded as well
    // (kMaxJsonTreeBytes), so no file can make a load take more than a few hundred megabytes.
    static constexpr int64_t kMaxFileBytes = int64_t(64) << 20;
};

// Encoding and decoding of the whole document, for callers that handle errors themselves:
// encode throws EncodeError, decode throws DecodeError (both std::runtime_error).
std::string encodeProject(const ProjectFile& doc);
ProjectFile decodeProject(std::string_view text);

} // namespace zv::project
