#include "state/project/AnyCodable.h"

#include <cmath>
#include <limits>

#include "state/project/JsonCoding.h"

namespace zv::project {

AnyCodable decodeAnyCodable(nlohmann::json& j, JsonReader& r)
{
    using T = nlohmann::json::value_t;
    switch (j.type()) {
    case T::null: return AnyCodable::Null{};
    case T::boolean: return j.get<bool>();
    case T::number_integer: return static_cast<int64_t>(j.get<int64_t>());
    case T::number_unsigned: {
        const uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return static_cast<int64_t>(u);
        return static_cast<double>(u);
    }
    case T::number_float: {
        // A whole number that fits reads as an integer, however it was written (3.0 → 3).
        const double d = j.get<double>();
        if (d == std::floor(d) && d >= -0x1p63 && d < 0x1p63) return static_cast<int64_t>(d);
        return d;
    }
    case T::string: return std::move(j.get_ref<std::string&>());
    case T::array: {
        auto& a = j.get_ref<nlohmann::json::array_t&>();
        AnyCodable::List list;
        list.reserve(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            PathScope s(r.path(), i);
            list.push_back(decodeAnyCodable(a[i], r));
        }
        return list;
    }
    case T::object: {
        AnyCodable::Map map;
        for (auto& [k, v] : j.get_ref<nlohmann::json::object_t&>()) {
            PathScope s(r.path(), std::string_view(k));
            map.emplace(k, decodeAnyCodable(v, r));
        }
        return map;
    }
    default: r.fail("AnyCodable: unsupported type");
    }
}

void encodeAnyCodable(JsonWriter& w, const AnyCodable& v)
{
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, AnyCodable::Null>) {
                w.null();
            } else if constexpr (std::is_same_v<X, bool>) {
                w.boolean(x);
            } else if constexpr (std::is_same_v<X, int64_t>) {
                w.integer(x);
            } else if constexpr (std::is_same_v<X, double>) {
                w.number(x);
            } else if constexpr (std::is_same_v<X, std::string>) {
                w.string(x);
            } else if constexpr (std::is_same_v<X, AnyCodable::List>) {
                w.beginArray();
                for (size_t i = 0; i < x.size(); ++i) {
                    PathScope s(w.path(), i);
                    encodeAnyCodable(w, x[i]);
                }
                w.endArray();
            } else if constexpr (std::is_same_v<X, AnyCodable::Map>) {
                w.beginObject();
                for (const auto& [k, e] : x) {
                    w.key(k);
                    PathScope s(w.path(), std::string_view(k));
                    encodeAnyCodable(w, e);
                }
                w.endObject();
            } else {
                w.fail("AnyCodable: unsupported type " + x.typeName);
            }
        },
        v.value);
}

} // namespace zv::project
