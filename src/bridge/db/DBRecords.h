#pragma once
// The row records of the engineering database, one plain value per table, identified by `id`.
// Field k holds column k of the table (DBRecordTraits lists the fields in column order), so
// fetching, decoding and writing rows are written once for all tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zv {

using DBText = std::optional<std::string>;
using DBInt = std::optional<int64_t>;
using DBReal = std::optional<double>;

// The five records filled from JSON files name their fields as their columns (and JSON keys).
struct DBIssue {
    std::string id;
    DBText severity, category, layer;
    std::string title;
    DBText description, file_path, fix, source, status, created_at;
    bool operator==(const DBIssue&) const = default;
};

struct DBFeature {
    std::string id, name;
    DBText category, status;
    DBInt completion;
    DBText description;
    std::optional<std::vector<std::string>> modules;  // stored as a JSON array text
    DBText notes, updated_at;
    bool operator==(const DBFeature&) const = default;
};

struct DBIdea {
    std::string id;
    DBText priority, category, layer;
    std::string title;
    DBText description, source, created_at;
    bool operator==(const DBIdea&) const = default;
};

struct DBPlugin {
    std::string id, name;
    DBInt lines, param_count;
    DBText category;
    bool operator==(const DBPlugin&) const = default;
};

struct DBTest {
    std::string id, test_name;
    DBText test_module, status;
    bool operator==(const DBTest&) const = default;
};

struct DBInstrument {
    std::string id, name, category, enumCase;
    int64_t pipelineStages = 0;
    std::string pFunctions, binary;
    int64_t binarySize = 0;
    std::string description;
};

struct DBPFunction {
    std::string id, name, category, purpose, contextLayout;
    int64_t binaryOffset = 0, sizeBytes = 0;
    std::string notes;
};

struct DBEffect {
    std::string id;
    int64_t efxId = 0;
    std::string name, category, variant, description, registerUsage;
};

struct DBArchNote {
    std::string id, category, title, content;
};

struct DBParameter {
    std::string id, instrument;
    DBInt paramIndex;
    std::string name;
    DBReal minValue, maxValue, defaultValue;
    DBText unit, curve;
    DBInt byteOffset, stageIndex, fieldOffset;
    DBText notes;
};

struct DBMacOperation {
    std::string id, instruction, category;
    int64_t macsPerInstruction = 0, throughputCycles = 0, latencyCycles = 0, operandWidth = 0;
    std::string description, useCase;
};

struct DBCCMapping {
    std::string id, instrument;
    int64_t ccNumber = 0;
    DBText paramId, paramName, curve, curveFormula, notes;
};

struct DBController {
    std::string id;
    DBText manufacturer;
    std::string model;
    DBText midiPort;
    int64_t numFaders = 0, numKnobs = 0, numPads = 0, numButtons = 0;
    bool hasWheels = false;
    DBText notes;
};

struct DBControllerComponent {
    std::string id, controllerId, componentType;
    DBText label;
    DBInt ccNumber, noteNumber;
    int64_t channel = 0;
    DBInt positionRow, positionCol;
    DBText color, notes;
};

struct DBControllerInstrumentMap {
    std::string id, componentId, instrument;
    DBText paramId, paramName;
    int64_t priority = 0;
    DBText notes;
};

struct DBAudioFormat {
    std::string id;
    DBText ext;  // the column `extension`
    DBText codec;
    bool importSupported = false, exportSupported = false, lossy = false;
    DBText implementation, sampleRates, bitDepths, notes;
};

struct DBGlossary {
    std::string id, term, definition;
    DBText category;
};

struct DBPadComponent {
    std::string id, name;
    DBText category;
    DBInt paramCount;
    DBText status, description, inputFormat, outputFormat, notes;
};

struct DBDocIndex {
    std::string id, filePath, title;
    DBText category, subcategory, status, description;
};

struct DBBufferAllocation {
    std::string id, name;
    DBText owner;
    DBInt capacitySamples, byteSize, alignment;
    DBText threadAccess;
    DBText registerName;  // the column `register` (a C++ keyword)
    DBText purpose;
};

struct DBCompilationStat {
    std::string id;
    DBText sourceFile, compiler, outputFormat;
    DBInt outputSize, instructionCount, compileTimeMs, pFunctionCount, jitSlot;
    DBText notes;
};

struct DBBenchmark {
    std::string id, target;
    DBText category;
    DBInt bufferFrames;
    DBReal timeUs;
    DBInt l1iMisses, macCount;
    DBReal headroomPct;
    DBText notes;
};

// The table of a record and its fields in column order.
template <class Record> struct DBRecordTraits;

#define ZV_DB_RECORD(Record, tableName, ...)                                     \
    template <> struct DBRecordTraits<Record> {                                  \
        using R = Record;                                                        \
        static constexpr std::string_view table = tableName;                     \
        static constexpr auto fields = std::tuple{__VA_ARGS__};                  \
    };

ZV_DB_RECORD(DBIssue, "issues", &R::id, &R::severity, &R::category, &R::layer, &R::title,
             &R::description, &R::file_path, &R::fix, &R::source, &R::status, &R::created_at)
ZV_DB_RECORD(DBFeature, "features", &R::id, &R::name, &R::category, &R::status, &R::completion,
             &R::description, &R::modules, &R::notes, &R::updated_at)
ZV_DB_RECORD(DBIdea, "ideas", &R::id, &R::priority, &R::category, &R::layer, &R::title, &R::description,
             &R::source, &R::created_at)
ZV_DB_RECORD(DBPlugin, "plugins", &R::id, &R::name, &R::lines, &R::param_count, &R::category)
ZV_DB_RECORD(DBTest, "tests", &R::id, &R::test_name, &R::test_module, &R::status)
ZV_DB_RECORD(DBInstrument, "instruments", &R::id, &R::name, &R::category, &R::enumCase, &R::pipelineStages,
             &R::pFunctions, &R::binary, &R::binarySize, &R::description)
ZV_DB_RECORD(DBPFunction, "p_functions", &R::id, &R::name, &R::category, &R::purpose, &R::contextLayout,
             &R::binaryOffset, &R::sizeBytes, &R::notes)
ZV_DB_RECORD(DBEffect, "effects", &R::id, &R::efxId, &R::name, &R::category, &R::variant, &R::description,
             &R::registerUsage)
ZV_DB_RECORD(DBArchNote, "arch_notes", &R::id, &R::category, &R::title, &R::content)
ZV_DB_RECORD(DBParameter, "parameters", &R::id, &R::instrument, &R::paramIndex, &R::name, &R::minValue,
             &R::maxValue, &R::defaultValue, &R::unit, &R::curve, &R::byteOffset, &R::stageIndex,
             &R::fieldOffset, &R::notes)
ZV_DB_RECORD(DBMacOperation, "mac_operations", &R::id, &R::instruction, &R::category, &R::macsPerInstruction,
             &R::throughputCycles, &R::latencyCycles, &R::operandWidth, &R::description, &R::useCase)
ZV_DB_RECORD(DBCCMapping, "cc_mappings", &R::id, &R::instrument, &R::ccNumber, &R::paramId, &R::paramName,
             &R::curve, &R::curveFormula, &R::notes)
ZV_DB_RECORD(DBController, "controllers", &R::id, &R::manufacturer, &R::model, &R::midiPort, &R::numFaders,
             &R::numKnobs, &R::numPads, &R::numButtons, &R::hasWheels, &R::notes)
ZV_DB_RECORD(DBControllerComponent, "controller_components", &R::id, &R::controllerId, &R::componentType,
             &R::label, &R::ccNumber, &R::noteNumber, &R::channel, &R::positionRow, &R::positionCol,
             &R::color, &R::notes)
ZV_DB_RECORD(DBControllerInstrumentMap, "controller_instrument_maps", &R::id, &R::componentId, &R::instrument,
             &R::paramId, &R::paramName, &R::priority, &R::notes)
ZV_DB_RECORD(DBAudioFormat, "audio_formats", &R::id, &R::ext, &R::codec, &R::importSupported,
             &R::exportSupported, &R::lossy, &R::implementation, &R::sampleRates, &R::bitDepths, &R::notes)
ZV_DB_RECORD(DBGlossary, "glossary", &R::id, &R::term, &R::definition, &R::category)
ZV_DB_RECORD(DBPadComponent, "pad_components", &R::id, &R::name, &R::category, &R::paramCount, &R::status,
             &R::description, &R::inputFormat, &R::outputFormat, &R::notes)
ZV_DB_RECORD(DBDocIndex, "doc_index", &R::id, &R::filePath, &R::title, &R::category, &R::subcategory,
             &R::status, &R::description)
ZV_DB_RECORD(DBBufferAllocation, "buffer_allocations", &R::id, &R::name, &R::owner, &R::capacitySamples,
             &R::byteSize, &R::alignment, &R::threadAccess, &R::registerName, &R::purpose)
ZV_DB_RECORD(DBCompilationStat, "compilation_stats", &R::id, &R::sourceFile, &R::compiler, &R::outputFormat,
             &R::outputSize, &R::instructionCount, &R::compileTimeMs, &R::pFunctionCount, &R::jitSlot, &R::notes)
ZV_DB_RECORD(DBBenchmark, "benchmarks", &R::id, &R::target, &R::category, &R::bufferFrames, &R::timeUs,
             &R::l1iMisses, &R::macCount, &R::headroomPct, &R::notes)

#undef ZV_DB_RECORD

} // namespace zv
