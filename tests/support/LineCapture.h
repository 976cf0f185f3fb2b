#pragma once
// Collects every line the application logs while alive (through the console sink).
#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace zv::test {

class LineCapture {
public:
    LineCapture()
    {
        log::setConsoleSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LineCapture() { log::setConsoleSink({}); }
    LineCapture(const LineCapture&) = delete;
    LineCapture& operator=(const LineCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int count(const std::string& needle) const
    {
        int n = 0;
        for (const auto& l : lines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    bool has(const std::string& needle) const { return count(needle) > 0; }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace zv::test
