#pragma once
// One further run of the factory code: its own parameter block, register state, voice states,
// stage delay arena and send buses, so that several instruments play at once, each from its own
// program and settings. Made and freed on the main thread; the render callback runs it through
// DSPHost::processInstance.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zv {

class FactoryInstance {
public:
    FactoryInstance();
    ~FactoryInstance();
    FactoryInstance(const FactoryInstance&) = delete;
    FactoryInstance& operator=(const FactoryInstance&) = delete;

    // Main thread, while no render runs this instance: takes a whole parameter block (program,
    // settings and the state the program keeps in it) and starts from silence.
    void load(const uint8_t* block);

    uint8_t* block = nullptr;   // 16 KiB parameter block
    uint8_t* dreg = nullptr;    // register state
    float* output = nullptr;    // interleaved stereo, one render chunk
    float* sendA = nullptr;
    float* sendB = nullptr;
    std::array<uint64_t, 10> context{};

private:
    void* allocation_ = nullptr;
};

} // namespace zv
