// The JSON import of the engineering database: issues, features, ideas, plug-ins and tests from
// five files that tools outside the application write. A file is decoded whole before anything
// of it is written, so a malformed file changes nothing.
#include "bridge/db/ZelvarDB.h"

#include "bridge/db/DBSchema.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {
namespace {

using nlohmann::json;

// The whole of a regular file, or none when it is missing or cannot be read.
std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) bytes.reset();
            if (n <= 0) break;
            bytes->append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return bytes;
}

// A field's value from its key; an error text when the key's value does not fit the field.
using FieldError = std::optional<std::string>;

const json* member(const json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

FieldError decodeField(const json& object, const std::string& key, std::string& out) {
    const json* value = member(object, key);
    if (!value) return "required key \"" + key + "\" is missing";
    if (!value->is_string()) return "key \"" + key + "\" is not a string";
    out = value->get<std::string>();
    return {};
}

FieldError decodeField(const json& object, const std::string& key, DBText& out) {
    const json* value = member(object, key);
    if (value && !value->is_string()) return "key \"" + key + "\" is not a string";
    out = value ? DBText(value->get<std::string>()) : std::nullopt;
    return {};
}

// Any JSON integer that fits a signed 64-bit value; a number with a fraction is refused.
FieldError decodeField(const json& object, const std::string& key, DBInt& out) {
    out.reset();
    const json* value = member(object, key);
    if (!value) return {};
    if (value->is_number_unsigned()) {
        const uint64_t u = value->get<uint64_t>();
        if (u <= uint64_t(INT64_MAX)) out = int64_t(u);
    } else if (value->is_number_integer()) {
        out = value->get<int64_t>();
    } else if (value->is_number_float()) {
        const double d = value->get<double>();
        if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) out = int64_t(d);
    }
    if (!out) return "key \"" + key + "\" is not an integer that fits 64 bits";
    return {};
}

FieldError decodeField(const json& object, const std::string& key, std::optional<std::vector<std::string>>& out) {
    out.reset();
    const json* value = member(object, key);
    if (!value) return {};
    std::vector<std::string> items;
    if (value->is_array()) {
        for (const json& item : *value) {
            if (!item.is_string()) break;
            items.push_back(item.get<std::string>());
        }
    }
    if (!value->is_array() || items.size() != value->size()) return "key \"" + key + "\" is not an array of strings";
    out = std::move(items);
    return {};
}

// The records of a file in file order, or none after a line saying why.
template <class Record> std::optional<std::vector<Record>> decodeJSON(const std::string& path) {
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) {
        log::line("[ZelvarDB] File not found: " + path);
        return std::nullopt;
    }
    const std::vector<std::string> keys = dbColumnNames(dbTable(DBRecordTraits<Record>::table));
    std::string error;
    std::vector<Record> records;
    try {
        const json document = json::parse(*bytes);
        if (!document.is_array()) error = "the top level is not an array";
        for (size_t i = 0; error.empty() && i < document.size(); ++i) {
            const json& object = document[i];
            if (!object.is_object()) {
                error = "record " + std::to_string(i) + " is not an object";
                break;
            }
            Record record;
            size_t k = 0;
            FieldError fieldError;
            const auto decodeOne = [&](auto field) {
                if (!fieldError) fieldError = decodeField(object, keys[k], record.*field);
                ++k;
            };
            std::apply([&](auto... field) { (decodeOne(field), ...); }, DBRecordTraits<Record>::fields);
            if (fieldError) error = "record " + std::to_string(i) + ": " + *fieldError;
            records.push_back(std::move(record));
        }
    } catch (const json::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        log::line("[ZelvarDB] JSON decode error for " + path + ": " + error);
        return std::nullopt;
    }
    return records;
}

// A record field as a value to bind; `storage` keeps encoded texts alive until they are written.
DBValue toValue(const std::string& v, std::deque<std::string>&) { return DBValue(std::string_view(v)); }
DBValue toValue(const DBText& v, std::deque<std::string>&) { return v ? DBValue(std::string_view(*v)) : DBValue(); }
DBValue toValue(const DBInt& v, std::deque<std::string>&) { return v ? DBValue(*v) : DBValue(); }
DBValue toValue(const std::optional<std::vector<std::string>>& v, std::deque<std::string>& storage) {
    if (!v) return {};
    try {
        return DBValue(std::string_view(storage.emplace_back(json(*v).dump())));
    } catch (const json::exception&) {
        return {};
    }
}

} // namespace

template <class Record> void ZelvarDB::importFile(const std::string& basePath, std::string_view fileName) {
    const std::optional<std::vector<Record>> records = decodeJSON<Record>(basePath + "/" + std::string(fileName));
    if (!records) return;
    std::deque<std::string> storage;
    std::vector<DBValue> values;
    for (const Record& record : *records)
        std::apply([&](auto... field) { (values.push_back(toValue(record.*field, storage)), ...); },
                   DBRecordTraits<Record>::fields);
    upsertRows(DBRecordTraits<Record>::table, values);
}

bool ZelvarDB::importFromJSON(const std::string& basePath) {
    bool committed = false;
    dbQueue.sync([&] {
        if (!opened()) return;
        committed = transaction([&] {
            importFile<DBIssue>(basePath, "issues.json");
            importFile<DBFeature>(basePath, "features.json");
            importFile<DBIdea>(basePath, "ideas.json");
            importFile<DBPlugin>(basePath, "plugins.json");
            importFile<DBTest>(basePath, "tests.json");
        });
        log::line("[ZelvarDB] Import complete — " + std::to_string(countRows()) + " records");
    });
    return committed;
}

} // namespace zv
