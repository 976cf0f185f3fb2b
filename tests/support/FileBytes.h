#pragma once
// A file's bytes and little-endian fields read from them, for tests of written files.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace zv::test {

inline std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The value at a byte offset; 0 where the bytes run out.
template <class T>
T le(const std::string& bytes, size_t at)
{
    T v{};
    if (bytes.size() >= at + sizeof(T)) std::memcpy(&v, bytes.data() + at, sizeof(T));
    return v;
}
inline uint16_t u16(const std::string& b, size_t at) { return le<uint16_t>(b, at); }
inline uint32_t u32(const std::string& b, size_t at) { return le<uint32_t>(b, at); }
inline float f32(const std::string& b, size_t at) { return le<float>(b, at); }

} // namespace zv::test
