#include "state/project/JsonCoding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zv::project {

// --- Path ------------------------------------------------------------------------------------

std::string CodingPath::text() const
{
    std::string t;
    for (const Seg& s : segs_) {
        if (s.isIndex) {
            t += '[';
            t += std::to_string(s.index);
            t += ']';
        } else {
            if (!t.empty()) t += '.';
            t += s.key;
        }
    }
    return t;
}

// --- Writer ----------------------------------------------------------------------------------

void JsonWriter::fail(const std::string& what) const
{
    const std::string where = path_.text();
    throw EncodeError(where.empty() ? what : where + ": " + what);
}

void JsonWriter::indent()
{
    out_.append(2 * hasElement_.size(), ' ');
}

void JsonWriter::separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (hasElement_.empty()) return;
    if (hasElement_.back()) out_ += ',';
    out_ += '\n';
    hasElement_.back() = true;
    indent();
}

void JsonWriter::beginObject()
{
    separate();
    if (hasElement_.size() >= static_cast<size_t>(kMaxJsonDepth))
        fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    out_ += '{';
    hasElement_.push_back(false);
}

void JsonWriter::endObject()
{
    const bool had = hasElement_.back();
    hasElement_.pop_back();
    if (had) {
        out_ += '\n';
        indent();
    }
    out_ += '}';
}

void JsonWriter::beginArray()
{
    separate();
    if (hasElement_.size() >= static_cast<size_t>(kMaxJsonDepth))
        fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    out_ += '[';
    hasElement_.push_back(false);
}

void JsonWriter::endArray()
{
    const bool had = hasElement_.back();
    hasElement_.pop_back();
    if (had) {
        out_ += '\n';
        indent();
    }
    out_ += ']';
}

void JsonWriter::key(std::string_view k)
{
    separate();
    quoted(k);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::null()
{
    separate();
    out_ += "null";
}

void JsonWriter::boolean(bool v)
{
    separate();
    out_ += v ? "true" : "false";
}

void JsonWriter::integer(int64_t v)
{
    separate();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::unsignedInteger(uint64_t v)
{
    separate();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::number(double v)
{
    if (!std::isfinite(v)) fail("not a finite number");
    separate();
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::number(float v)
{
    if (!std::isfinite(v)) fail("not a finite number");
    separate();
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // The reader parses every number as a double and then narrows it; the shortest float text
    // almost always survives that double rounding, and where it would not, the exact double
    // of the float does.
    double back = 0;
    std::from_chars(buf, r.ptr, back);
    if (static_cast<float>(back) != v) r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
    out_.append(buf, r.ptr);
}

namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const size_t left = s.size() - i;
    auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
        if (c == 0xE0 && b(i + 1) < 0xA0) return 0; // overlong
        if (c == 0xED && b(i + 1) > 0x9F) return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        if (c == 0xF0 && b(i + 1) < 0x90) return 0;
        if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
        return 4;
    }
    return 0;
}
} // namespace

void JsonWriter::string(std::string_view s)
{
    separate();
    quoted(s);
}

void JsonWriter::quoted(std::string_view s)
{
    out_ += '"';
    size_t run = 0; // start of the pending run of bytes copied as they are
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const size_t n = utf8Length(s, i);
            if (n == 0) fail("text is not valid UTF-8");
            i += n;
            continue;
        }
        out_.append(s.data() + run, i - run);
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        default: {
            static const char* hex = "0123456789abcdef";
            out_ += "\\u00";
            out_ += hex[c >> 4];
            out_ += hex[c & 15];
        }
        }
        ++i;
        run = i;
    }
    out_.append(s.data() + run, s.size() - run);
    out_ += '"';
}

void JsonWriter::value(const nlohmann::json& v)
{
    using T = nlohmann::json::value_t;
    switch (v.type()) {
    case T::null: null(); return;
    case T::boolean: boolean(v.get<bool>()); return;
    case T::number_integer: integer(v.get<int64_t>()); return;
    case T::number_unsigned: unsignedInteger(v.get<uint64_t>()); return;
    case T::number_float: number(v.get<double>()); return;
    case T::string: string(v.get_ref<const std::string&>()); return;
    case T::array: {
        beginArray();
        size_t i = 0;
        for (const auto& e : v) {
            PathScope s(path_, i++);
            value(e);
        }
        endArray();
        return;
    }
    case T::object: {
        beginObject();
        for (const auto& [k, e] : v.get_ref<const nlohmann::json::object_t&>()) {
            key(k);
            PathScope s(path_, std::string_view(k));
            value(e);
        }
        endObject();
        return;
    }
    default: fail("a value with no JSON text form");
    }
}

// --- Object writer ---------------------------------------------------------------------------

ObjectWriter::ObjectWriter(JsonWriter& w, const nlohmann::json& extra) : w_(w)
{
    if (extra.is_object() && !extra.empty()) {
        extra_ = &extra.get_ref<const nlohmann::json::object_t&>();
        next_ = extra_->begin();
    }
    w_.beginObject();
}

void ObjectWriter::flushBefore(std::string_view k)
{
    if (!extra_) return;
    while (next_ != extra_->end() && (k.empty() || std::string_view(next_->first) < k)) {
        w_.key(next_->first);
        PathScope s(w_.path(), std::string_view(next_->first));
        w_.value(next_->second);
        ++next_;
    }
    // An unknown key can never equal a known one (reading sorts them apart), but a record
    // built by hand could carry one: the known field wins.
    if (!k.empty() && next_ != extra_->end() && next_->first == k) ++next_;
}

void ObjectWriter::key(std::string_view k)
{
    flushBefore(k);
    w_.key(k);
    w_.path().push(k);
}

void ObjectWriter::finish()
{
    flushBefore({});
    w_.endObject();
}

// --- Parsing -------------------------------------------------------------------------------

namespace {

// The library's own tree builder with a depth count and a memory count in front of it. The
// memory a value will take in the tree is added up as it is met (the sizes of this library's
// node, map entry, vector slot and string on a 64-bit system, with the allocator's own share), so
// a short text that would grow into gigabytes of empty objects is refused long before.
class BoundedBuilder {
public:
    using json = nlohmann::json;
    BoundedBuilder(json& root, int maxDepth, size_t maxBytes) : dom_(root, true), maxDepth_(maxDepth), maxBytes_(maxBytes) {}

    bool null()
    {
        value(0);
        return dom_.null();
    }
    bool boolean(bool v)
    {
        value(0);
        return dom_.boolean(v);
    }
    bool number_integer(json::number_integer_t v)
    {
        value(0);
        return dom_.number_integer(v);
    }
    bool number_unsigned(json::number_unsigned_t v)
    {
        value(0);
        return dom_.number_unsigned(v);
    }
    bool number_float(json::number_float_t v, const json::string_t& s)
    {
        value(0);
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v)
    {
        value(kHeapString + heapText(v.size()));
        return dom_.string(v);
    }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool key(json::string_t& v)
    {
        charge(kMapEntry + heapText(v.size()));
        return dom_.key(v);
    }
    bool start_object(std::size_t n)
    {
        value(kHeapMap);
        enter(true);
        return dom_.start_object(n);
    }
    bool end_object()
    {
        leave();
        return dom_.end_object();
    }
    bool start_array(std::size_t n)
    {
        value(kHeapVector);
        enter(false);
        return dom_.start_array(n);
    }
    bool end_array()
    {
        leave();
        return dom_.end_array();
    }
    bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception& e)
    {
        return dom_.parse_error(pos, token, e); // throws the reader's own error
    }

private:
    static constexpr size_t kAllocation = 16; // the allocator's share of every block
    static constexpr size_t kNode = sizeof(json);
    // A value in an array: its slot, three times over: a growing vector holds its old and its
    // new, twice as large, storage at once.
    static constexpr size_t kArraySlot = 3 * kNode;
    // A member of an object: one tree node with its key and value.
    static constexpr size_t kMapEntry = 32 + sizeof(std::string) + kNode + kAllocation;
    static constexpr size_t kHeapMap = sizeof(json::object_t) + kAllocation;
    static constexpr size_t kHeapVector = sizeof(json::array_t) + kAllocation;
    static constexpr size_t kHeapString = sizeof(std::string) + kAllocation;

    // Text beyond the small-string buffer lives in a block of its own.
    static size_t heapText(size_t length) { return length < 16 ? 0 : length + 1 + kAllocation; }

    // One value, with `own` bytes of its own beyond its slot; members were charged at their key.
    void value(size_t own) { charge(own + (inObject_.empty() ? kNode : inObject_.back() ? 0 : kArraySlot)); }

    void charge(size_t bytes)
    {
        used_ += bytes;
        if (used_ > maxBytes_)
            throw DecodeError("too large to read: its values would take more than " +
                              std::to_string(maxBytes_ >> 20) + " MiB of memory");
    }

    void enter(bool object)
    {
        if (int(inObject_.size()) >= maxDepth_)
            throw DecodeError("nested deeper than " + std::to_string(maxDepth_) + " levels");
        inObject_.push_back(object);
    }
    void leave() { inObject_.pop_back(); }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int maxDepth_;
    size_t maxBytes_;
    size_t used_ = 0;
    std::vector<bool> inObject_; // per open container: object (true) or array
};

// The reader's own text without its "[json.exception.parse_error.101] " prefix.
std::string readerMessage(const std::exception& e)
{
    std::string_view t = e.what();
    if (t.starts_with("[json.exception.")) {
        const size_t close = t.find("] ");
        if (close != std::string_view::npos) t.remove_prefix(close + 2);
    }
    return std::string(t);
}

} // namespace

nlohmann::json parseJson(std::string_view text, int maxDepth, size_t maxBytes)
{
    nlohmann::json root;
    BoundedBuilder builder(root, maxDepth, maxBytes);
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& e) {
        throw DecodeError("not valid JSON: " + readerMessage(e));
    }
    return root;
}

// --- Reader ----------------------------------------------------------------------------------

void JsonReader::fail(const std::string& what) const
{
    const std::string where = path_.text();
    throw DecodeError(where.empty() ? what : where + ": " + what);
}

namespace {
std::string found(const nlohmann::json& j)
{
    return std::string(", found ") + j.type_name();
}
} // namespace

nlohmann::json::object_t& JsonReader::object(nlohmann::json& j)
{
    if (!j.is_object()) fail("expected an object" + found(j));
    return j.get_ref<nlohmann::json::object_t&>();
}

nlohmann::json::array_t& JsonReader::array(nlohmann::json& j)
{
    if (!j.is_array()) fail("expected an array" + found(j));
    return j.get_ref<nlohmann::json::array_t&>();
}

bool JsonReader::boolean(const nlohmann::json& j)
{
    if (!j.is_boolean()) fail("expected true or false" + found(j));
    return j.get<bool>();
}

std::string JsonReader::string(nlohmann::json& j)
{
    if (!j.is_string()) fail("expected a string" + found(j));
    return std::move(j.get_ref<std::string&>());
}

int64_t JsonReader::int64(const nlohmann::json& j)
{
    using T = nlohmann::json::value_t;
    switch (j.type()) {
    case T::number_integer: return j.get<int64_t>();
    case T::number_unsigned: {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            fail("integer " + std::to_string(u) + " is out of range");
        return static_cast<int64_t>(u);
    }
    case T::number_float: {
        const double d = j.get<double>();
        if (d != std::floor(d)) fail("expected an integer, found " + j.dump());
        if (d < -0x1p63 || d >= 0x1p63) fail("integer " + j.dump() + " is out of range");
        return static_cast<int64_t>(d);
    }
    default: fail("expected an integer" + found(j));
    }
}

uint64_t JsonReader::uint64(const nlohmann::json& j)
{
    using T = nlohmann::json::value_t;
    switch (j.type()) {
    case T::number_unsigned: return j.get<uint64_t>();
    case T::number_integer: {
        const int64_t v = j.get<int64_t>();
        if (v < 0) fail("expected an unsigned integer, found " + std::to_string(v));
        return static_cast<uint64_t>(v);
    }
    case T::number_float: {
        const double d = j.get<double>();
        if (d != std::floor(d)) fail("expected an integer, found " + j.dump());
        if (d < 0) fail("expected an unsigned integer, found " + j.dump());
        if (d >= 0x1p64) fail("integer " + j.dump() + " is out of range");
        return static_cast<uint64_t>(d);
    }
    default: fail("expected an unsigned integer" + found(j));
    }
}

uint64_t JsonReader::unsignedAtMost(const nlohmann::json& j, uint64_t max, const char* what)
{
    const uint64_t v = uint64(j);
    if (v > max) fail(std::to_string(v) + " is out of range for " + what);
    return v;
}

double JsonReader::float64(const nlohmann::json& j)
{
    if (!j.is_number()) fail("expected a number" + found(j));
    return j.get<double>();
}

float JsonReader::float32(const nlohmann::json& j)
{
    const double d = float64(j);
    // Beyond this the nearest float would be infinity.
    constexpr double kLimit = 0x1.ffffffp127;
    if (!(std::fabs(d) < kLimit)) fail("number " + j.dump() + " is beyond the range of a 32-bit float");
    return static_cast<float>(d);
}

void JsonReader::requireKeys(uint32_t seen, uint32_t required,
                             std::initializer_list<const char*> keys)
{
    const uint32_t missing = required & ~seen;
    if (!missing) return;
    size_t bit = 0;
    for (const char* k : keys) {
        if (missing & (1u << bit)) fail(std::string("missing required key \"") + k + "\"");
        ++bit;
    }
    fail("missing required key");
}

} // namespace zv::project
