#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace zv::log {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Sink& sinkSlot() {
    static Sink s;
    return s;
}

void write(FILE* stream, std::string_view text) {
    // One fwrite per line keeps lines from different threads whole.
    std::string l(text);
    l.push_back('\n');
    std::fwrite(l.data(), 1, l.size(), stream);
    std::fflush(stream);
    toConsole(text);
}
} // namespace

void line(std::string_view text) { write(stdout, text); }
void errorLine(std::string_view text) { write(stderr, text); }

void tagged(std::string_view tag, std::string_view message) {
    std::string l;
    l.reserve(tag.size() + message.size() + 3);
    l.append("[").append(tag).append("] ").append(message);
    line(l);
}

void setConsoleSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void toConsole(std::string_view text) {
    Sink copy;
    {
        std::lock_guard lock(sinkMutex());
        copy = sinkSlot();
    }
    // Called outside the lock so a sink may log itself without deadlocking.
    if (copy) copy(std::string(text));
}

} // namespace zv::log
