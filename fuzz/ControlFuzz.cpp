// Commands through the shared-memory control link as another process may write them, run by a
// headless engine state: six bytes a command (code, argument, value), each followed by a poll.
#include <QCoreApplication>

#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/control/ForthParamBridge.h"
#include "state/EngineState.h"

namespace {
// Made once and never destroyed: the process ends inside the fuzzer, after Qt's own statics.
zv::EngineState* state = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string folder = zv::fuzz::scratchFolder();
    new QCoreApplication(*argc, *argv);
    state = new zv::EngineState(48000, 256);
    // No audio host: starts fall back to the headless engine at once.
    state->audioHostLibraryName = "zv_audio_absent";
    state->controlLinkPath = folder + "/zv_ui.shm";
    if (!state->engine->startHeadless()) zv::fuzz::fail("no headless engine");
    state->forthParamBridge = std::make_shared<zv::ForthParamBridge>(state->controlLinkPath);
    if (!state->forthParamBridge->connect()) zv::fuzz::fail("control link did not connect");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 6 <= size && state->forthParamBridge; i += 6) {
        uint8_t* region = state->forthParamBridge->paramBase;
        std::memcpy(region + zv::ForthParamBridge::kValueAt, data + i + 2, 4);
        region[zv::ForthParamBridge::kArgumentAt] = data[i + 1];
        region[zv::ForthParamBridge::kCommandAt] = data[i];
        state->pollEngine();
        if (state->forthParamBridge && region[zv::ForthParamBridge::kCommandAt] != 0)
            zv::fuzz::fail("a command was left in the mailbox");
    }
    QCoreApplication::processEvents();
    return 0;
}
