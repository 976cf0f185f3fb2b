#pragma once
// One value written to the engineering database: text, integer, real or NULL. Literal-friendly,
// so the built-in rows can be written as constant tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv {

struct DBValue {
    enum class Kind : uint8_t { Null, Text, Integer, Real };

    constexpr DBValue(std::nullptr_t = nullptr) {}
    constexpr DBValue(const char* t) : kind(t ? Kind::Text : Kind::Null), text(t ? t : "") {}
    constexpr DBValue(std::string_view t) : kind(Kind::Text), text(t) {}
    constexpr DBValue(int v) : kind(Kind::Integer), integer(v) {}
    constexpr DBValue(int64_t v) : kind(Kind::Integer), integer(v) {}
    constexpr DBValue(double v) : kind(Kind::Real), real(v) {}

    Kind kind = Kind::Null;
    std::string_view text;  // not owned: the caller keeps it alive until the row is written
    int64_t integer = 0;
    double real = 0;
};

} // namespace zv
