#pragma once
// Binary layouts shared by the graph walker library and the application that fills them.
// Every field sits at a fixed byte offset; the static_asserts below pin them.
#include <cstddef>
#include <cstdint>

namespace zv::graphwalk {

inline constexpr uint32_t kNone = 0xFFFFFFFFu;
inline constexpr uint32_t kMaxInputs = 8;
inline constexpr uint32_t kMaxCurvePoints = 16;

enum NodeType : uint32_t {
    kSource = 0,
    kPassThrough = 1,
    kEffect = 2,
    kEffectAlt = 3,
    kMixer = 4,
    kOutput = 5,
};

struct GraphWalkContext {
    uint64_t outputBuf;
    uint64_t bufsPtr;
    uint64_t tempBuf;
    uint64_t orderPtr;
    uint64_t nodesPtr;
    uint64_t effectTblPtr;
    uint64_t orderCount;
    uint64_t frames;
    uint64_t channels;
    uint64_t sourceDataPtr;
};

struct NodeEntry {
    uint32_t type;
    float gain;
    float pan;
    uint32_t bypass;
    uint32_t inputCount;
    uint32_t inputs[kMaxInputs];
    uint32_t excludedInput;
    uint32_t effectIdx;
    float inputGains[kMaxInputs];
    float inputPans[kMaxInputs];
    uint8_t reserved[4];
};

struct SourceRecord {
    uint64_t samplesPtr;
    uint64_t lengthFrames;
    uint32_t channels;
    float sampleRate;
    double position;
    float playbackRate;
    uint32_t looping;
    uint32_t bypass;
    uint8_t reserved0[4];
    float spectralStateL;
    float spectralStateR;
    uint8_t reserved1[8];
    uint32_t bendCount;
    uint32_t driveCount;
    uint32_t spectralCount;
    uint32_t timeWarpCount;
    float bendTimes[kMaxCurvePoints];
    float bendValues[kMaxCurvePoints];
    float driveTimes[kMaxCurvePoints];
    float driveValues[kMaxCurvePoints];
    float spectralTimes[kMaxCurvePoints];
    float spectralValues[kMaxCurvePoints];
    float timeWarpTimes[kMaxCurvePoints];
    float timeWarpValues[kMaxCurvePoints];
    uint64_t posInt;
    float posFrac;
    // The gain and pan the walker last applied to this node, so that a change glides over one
    // buffer; rampValid 0 means none applied yet (the next buffer takes the new values at once).
    float rampGain;
    float rampPan;
    uint32_t rampValid;
    uint8_t reserved2[24];
};

// The application's effect table entry; the walker passes the table through untouched.
struct EffectEntry {
    uint64_t processFn;
    uint64_t paramsPtr;
    uint64_t statePtr;
    uint32_t paramCount;
    uint32_t latencyFrames;
};

using EffectProcessFn = void (*)(float* buffer, uint32_t frames, uint32_t channels,
                                 uint64_t paramsPtr, uint64_t statePtr);
using DispatchFn = void (*)(uint64_t effectIdx, uint64_t buffer, uint64_t frames,
                            uint64_t channels, uint64_t effectTable);

static_assert(sizeof(GraphWalkContext) == 80);
static_assert(offsetof(GraphWalkContext, outputBuf) == 0);
static_assert(offsetof(GraphWalkContext, bufsPtr) == 8);
static_assert(offsetof(GraphWalkContext, tempBuf) == 16);
static_assert(offsetof(GraphWalkContext, orderPtr) == 24);
static_assert(offsetof(GraphWalkContext, nodesPtr) == 32);
static_assert(offsetof(GraphWalkContext, effectTblPtr) == 40);
static_assert(offsetof(GraphWalkContext, orderCount) == 48);
static_assert(offsetof(GraphWalkContext, frames) == 56);
static_assert(offsetof(GraphWalkContext, channels) == 64);
static_assert(offsetof(GraphWalkContext, sourceDataPtr) == 72);

static_assert(sizeof(NodeEntry) == 128);
static_assert(offsetof(NodeEntry, type) == 0);
static_assert(offsetof(NodeEntry, gain) == 4);
static_assert(offsetof(NodeEntry, pan) == 8);
static_assert(offsetof(NodeEntry, bypass) == 12);
static_assert(offsetof(NodeEntry, inputCount) == 16);
static_assert(offsetof(NodeEntry, inputs) == 20);
static_assert(offsetof(NodeEntry, excludedInput) == 52);
static_assert(offsetof(NodeEntry, effectIdx) == 56);
static_assert(offsetof(NodeEntry, inputGains) == 60);
static_assert(offsetof(NodeEntry, inputPans) == 92);
static_assert(offsetof(NodeEntry, reserved) == 124);

static_assert(sizeof(SourceRecord) == 640);
static_assert(offsetof(SourceRecord, samplesPtr) == 0);
static_assert(offsetof(SourceRecord, lengthFrames) == 8);
static_assert(offsetof(SourceRecord, channels) == 16);
static_assert(offsetof(SourceRecord, sampleRate) == 20);
static_assert(offsetof(SourceRecord, position) == 24);
static_assert(offsetof(SourceRecord, playbackRate) == 32);
static_assert(offsetof(SourceRecord, looping) == 36);
static_assert(offsetof(SourceRecord, bypass) == 40);
static_assert(offsetof(SourceRecord, spectralStateL) == 48);
static_assert(offsetof(SourceRecord, spectralStateR) == 52);
static_assert(offsetof(SourceRecord, bendCount) == 64);
static_assert(offsetof(SourceRecord, driveCount) == 68);
static_assert(offsetof(SourceRecord, spectralCount) == 72);
static_assert(offsetof(SourceRecord, timeWarpCount) == 76);
static_assert(offsetof(SourceRecord, bendTimes) == 80);
static_assert(offsetof(SourceRecord, bendValues) == 144);
static_assert(offsetof(SourceRecord, driveTimes) == 208);
static_assert(offsetof(SourceRecord, driveValues) == 272);
static_assert(offsetof(SourceRecord, spectralTimes) == 336);
static_assert(offsetof(SourceRecord, spectralValues) == 400);
static_assert(offsetof(SourceRecord, timeWarpTimes) == 464);
static_assert(offsetof(SourceRecord, timeWarpValues) == 528);
static_assert(offsetof(SourceRecord, posInt) == 592);
static_assert(offsetof(SourceRecord, posFrac) == 600);
static_assert(offsetof(SourceRecord, rampGain) == 604);
static_assert(offsetof(SourceRecord, rampPan) == 608);
static_assert(offsetof(SourceRecord, rampValid) == 612);

static_assert(sizeof(EffectEntry) == 32);
static_assert(offsetof(EffectEntry, processFn) == 0);
static_assert(offsetof(EffectEntry, paramsPtr) == 8);
static_assert(offsetof(EffectEntry, statePtr) == 16);
static_assert(offsetof(EffectEntry, paramCount) == 24);
static_assert(offsetof(EffectEntry, latencyFrames) == 28);

} // namespace zv::graphwalk
