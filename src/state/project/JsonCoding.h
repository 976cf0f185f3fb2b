#pragma once
// The JSON writer and reader behind the project document. The writer emits pretty-printed text
// with every object's keys in sorted order straight into one string (no intermediate tree), and
// refuses what JSON cannot hold: non-finite numbers, invalid UTF-8, runaway nesting. The reader
// walks a parsed tree, checks every value's JSON type and numeric range, and names the exact
// place of the first fault ("tracks[2].clips[0].gain: ...").
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv::project {

// Deepest nesting of arrays and objects accepted in either direction.
inline constexpr int kMaxJsonDepth = 256;

struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A path into the document, kept as a stack of borrowed keys and indexes so that building it
// costs nothing until an error has to be described.
class CodingPath {
public:
    void push(std::string_view key) { segs_.push_back({key, 0, false}); }
    void push(size_t index) { segs_.push_back({{}, index, true}); }
    void pop() { segs_.pop_back(); }
    std::string text() const;

private:
    struct Seg {
        std::string_view key;
        size_t index;
        bool isIndex;
    };
    std::vector<Seg> segs_;
};

class JsonWriter {
public:
    explicit JsonWriter(size_t expectedSize = 1 << 16) { out_.reserve(expectedSize); }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view k); // inside an object: the next value's key

    void null();
    void boolean(bool v);
    void integer(int64_t v);
    void unsignedInteger(uint64_t v);
    void number(double v); // shortest text that reads back to the same double
    void number(float v);  // shortest text that reads back to the same float
    void string(std::string_view s);
    // A parsed JSON value (kept unknown keys), written with the same rules.
    void value(const nlohmann::json& v);

    [[noreturn]] void fail(const std::string& what) const;
    CodingPath& path() { return path_; }
    std::string take() { return std::move(out_); }

private:
    void separate();
    void indent();
    void quoted(std::string_view s);

    std::string out_;
    CodingPath path_;
    // Per open container: whether it holds an element yet.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};

// Writes an object whose known keys are given in sorted order, merging in the record's kept
// unknown keys at their sorted places.
class ObjectWriter {
public:
    ObjectWriter(JsonWriter& w, const nlohmann::json& extra);
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Positions the writer at the value of this key (the key must sort after the previous one).
    void key(std::string_view k);
    // Pops the key pushed by key() from the error path.
    void done() { w_.path().pop(); }

    // Writes the remaining unknown keys and closes the object.
    void finish();

private:
    void flushBefore(std::string_view k);

    JsonWriter& w_;
    const nlohmann::json::object_t* extra_ = nullptr;
    nlohmann::json::object_t::const_iterator next_;
};

// Most memory the parsed tree of one document may take. A document as we write it (indented)
// takes at most seven times its text (a list of markers, the densest part), so every project file
// up to the size the reader takes fits; packed text of nothing but empty containers would take
// thirty times its size.
inline constexpr size_t kMaxJsonTreeBytes = size_t(448) << 20;

// Parses JSON text into a tree, refusing nesting deeper than maxDepth as soon as it is met, so
// a hostile file cannot drive a deep recursion in anything that walks the tree later, and a text
// whose tree would take more than maxBytes as soon as that many are counted. Throws DecodeError
// ("not valid JSON: ...", "nested deeper than ..." or "too large to read: ...").
nlohmann::json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth,
                         size_t maxBytes = kMaxJsonTreeBytes);

// --- Reading -----------------------------------------------------------------------------------

class JsonReader {
public:
    [[noreturn]] void fail(const std::string& what) const;
    CodingPath& path() { return path_; }

    nlohmann::json::object_t& object(nlohmann::json& j);
    nlohmann::json::array_t& array(nlohmann::json& j);
    bool boolean(const nlohmann::json& j);
    std::string string(nlohmann::json& j); // moves the text out of the tree
    int64_t int64(const nlohmann::json& j);
    uint64_t uint64(const nlohmann::json& j);
    uint64_t unsignedAtMost(const nlohmann::json& j, uint64_t max, const char* what);
    double float64(const nlohmann::json& j);
    float float32(const nlohmann::json& j);

    // Fails naming the first required key (of keys[i] with bit i) not in `seen`.
    void requireKeys(uint32_t seen, uint32_t required, std::initializer_list<const char*> keys);

private:
    CodingPath path_;
};

// Scoped push of one path segment.
struct PathScope {
    CodingPath& p;
    template <class S>
    PathScope(CodingPath& path, S seg) : p(path)
    {
        p.push(seg);
    }
    ~PathScope() { p.pop(); }
};

// Keeps a member the record does not name, so a newer document survives a load and a save.
inline void keepUnknown(nlohmann::json& extra, const std::string& key, nlohmann::json& value)
{
    if (!extra.is_object()) extra = nlohmann::json::object();
    extra.get_ref<nlohmann::json::object_t&>().emplace(key, std::move(value));
}

} // namespace zv::project
