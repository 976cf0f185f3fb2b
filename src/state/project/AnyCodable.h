#pragma once
// One JSON value of open shape: the parameters of an insert effect. Holds exactly seven kinds
// (null, Boolean, signed 64-bit integer, double, string, list, string-keyed map); any other
// kind can be wrapped but is refused when the document is written, so nothing is silently
// converted on its way to disk.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zv::project {

class JsonWriter;
class JsonReader;

class AnyCodable {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    // A wrapped value of a kind with no JSON form; kept only so encoding can name it.
    struct Unsupported {
        std::string typeName;
        bool operator==(const Unsupported&) const = default;
    };
    using List = std::vector<AnyCodable>;
    using Map = std::map<std::string, AnyCodable, std::less<>>;
    using Value = std::variant<Null, bool, int64_t, double, std::string, List, Map, Unsupported>;

    Value value;

    AnyCodable() : value(Null{}) {}
    AnyCodable(Null) : value(Null{}) {}
    AnyCodable(std::nullptr_t) : value(Null{}) {}
    AnyCodable(bool v) : value(v) {}
    AnyCodable(long v) : value(static_cast<int64_t>(v)) {}
    AnyCodable(long long v) : value(static_cast<int64_t>(v)) {}
    AnyCodable(double v) : value(v) {}
    AnyCodable(std::string v) : value(std::move(v)) {}
    AnyCodable(std::string_view v) : value(std::string(v)) {}
    AnyCodable(const char* v) : value(std::string(v)) {}
    AnyCodable(List v) : value(std::move(v)) {}
    AnyCodable(Map v) : value(std::move(v)) {}
    AnyCodable(Unsupported v) : value(std::move(v)) {}
    // Every other kind (float, unsigned or narrower integers, records) is wrapped as given and
    // refused at encoding time.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, AnyCodable> && !std::is_array_v<T>)
    AnyCodable(const T&) : value(Unsupported{unsupportedName<T>()})
    {
    }

    bool isNull() const { return std::holds_alternative<Null>(value); }
    bool operator==(const AnyCodable&) const = default;

    template <class T>
    static std::string unsupportedName()
    {
        if constexpr (std::is_same_v<T, float>) return "float";
        else if constexpr (std::is_same_v<T, int>) return "int32_t";
        else if constexpr (std::is_same_v<T, short>) return "int16_t";
        else if constexpr (std::is_same_v<T, signed char>) return "int8_t";
        else if constexpr (std::is_same_v<T, unsigned long>) return "uint64_t";
        else if constexpr (std::is_same_v<T, unsigned long long>) return "uint64_t";
        else if constexpr (std::is_same_v<T, unsigned int>) return "uint32_t";
        else if constexpr (std::is_same_v<T, unsigned short>) return "uint16_t";
        else if constexpr (std::is_same_v<T, unsigned char>) return "uint8_t";
        else if constexpr (std::is_same_v<T, long double>) return "long double";
        else if constexpr (std::is_same_v<T, char>) return "char";
        else return typeid(T).name();
    }
};

// Reads any JSON value (moving strings out of the tree); fails with "AnyCodable: unsupported
// type" only for values that have no JSON kind.
AnyCodable decodeAnyCodable(nlohmann::json& j, JsonReader& r);
// Writes the value; a kind outside the seven fails with "AnyCodable: unsupported type <name>".
void encodeAnyCodable(JsonWriter& w, const AnyCodable& v);

} // namespace zv::project
