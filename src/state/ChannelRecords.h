#pragma once
// A track's channel (and the master chain) as project records: the inserts as the track's effect
// records (the slot and the values in their params), the rest of the channel as one object.
// Reading is forgiving: a value of the wrong kind or out of range keeps the channel's own.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bridge/TrackChannel.h"
#include "state/project/ProjectRecords.h"

namespace zv::channelrecords {

// The channel with every value held inside its range (a value that is not a number takes the
// default) and inserts the catalogue does not know emptied.
TrackChannel heldInRange(TrackChannel channel);
// Occupied slots, in slot order.
std::vector<project::EffectData> effectsOf(const std::array<ChannelInsert, TrackChannel::kInserts>& inserts);
// The slots the records name; records that are not inserts of ours go to `foreign` (kept by the
// caller so a save loses nothing).
std::array<ChannelInsert, TrackChannel::kInserts> insertsOf(const std::vector<project::EffectData>& effects,
                                                           std::vector<project::EffectData>* foreign = nullptr);
project::AnyCodable recordOf(const TrackChannel& channel);
// Everything but the inserts, read over `into`.
void readRecord(const project::AnyCodable& record, TrackChannel& into);

} // namespace zv::channelrecords
