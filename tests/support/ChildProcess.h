#pragma once
// Runs a piece of a test in a forked child, with its standard output and error captured: for
// what a process prints or does to its descriptors, which the test process must not share.
#include <functional>
#include <string>

namespace zv::test {

struct ChildResult {
    int exitCode = -1;   // -1 when the child did not exit normally
    std::string output;  // standard output and error, interleaved as written
};

// `body`'s result is the child's exit code.
ChildResult runInChild(const std::function<int()>& body);

// For use inside a child: no JACK or PulseAudio server can be reached from here on.
void unplugAudioServers();

} // namespace zv::test
