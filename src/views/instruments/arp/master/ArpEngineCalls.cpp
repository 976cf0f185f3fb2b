#include "views/instruments/arp/master/ArpEngineCalls.h"

#include "state/ArpeggiatorSupport.h"

namespace zv {

void ArpEngineCalls::setArpSequence(std::span<const int64_t> offsets)
{
    if (trace_) {
        Call c{"setArpSequence", {}};
        for (int64_t v : offsets) c.args.push_back(static_cast<double>(v));
        trace_(c);
    }
    engine_.setArpSequence(offsets);
}

std::optional<uint8_t> ArpEngineCalls::tryAutoPairCC(int64_t paramId)
{
    if (trace_) trace_(Call{"tryAutoPairCC", {static_cast<double>(paramId)}});
    return engine_.tryAutoPairCC(paramId);
}

void ArpEngineCalls::releaseArpeggiator()
{
    if (trace_) trace_(Call{"releaseArpeggiator", {}});
    arp::releaseAll(engine_);
}

} // namespace zv
