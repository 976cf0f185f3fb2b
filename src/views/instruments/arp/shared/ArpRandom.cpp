#include "views/instruments/arp/shared/ArpRandom.h"

#include <memory>
#include <random>

namespace zv {

ArpRandom::Source ArpRandom::systemSource()
{
    auto gen = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [gen] { return (*gen)(); };
}

} // namespace zv
