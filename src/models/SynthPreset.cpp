#include "models/SynthPreset.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include "state/EngineTypes.h"
#include "state/project/JsonCoding.h"

namespace zv {

using project::JsonReader;
using project::JsonWriter;
using project::PathScope;

std::string SynthPreset::newId() { return uuidString(QUuid::createUuid()); }

std::string SynthPreset::dateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toStdString();
}

QDateTime SynthPreset::parseDate(std::string_view text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!form.match(t).hasMatch()) return {};
    const QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    return d.isValid() ? d.toUTC() : QDateTime();
}

std::string SynthPreset::encode() const
{
    JsonWriter w(1024);
    w.beginObject();
    w.key("created_date");
    w.string(dateText(createdDate));
    w.key("id");
    w.string(id);
    w.key("instrument_type");
    w.string(instrumentType);
    w.key("name");
    w.string(name);
    w.key("param_values");
    {
        PathScope s(w.path(), std::string_view("param_values"));
        w.beginObject();
        for (const auto& [k, v] : paramValues) {
            w.key(k);
            PathScope sk(w.path(), std::string_view(k));
            w.number(v);
        }
        w.endObject();
    }
    w.key("tags");
    w.beginArray();
    for (const auto& t : tags) w.string(t);
    w.endArray();
    w.endObject();
    std::string out = w.take();
    out += '\n';
    return out;
}

SynthPreset SynthPreset::decode(std::string_view bytes)
{
    nlohmann::json root = project::parseJson(bytes);
    JsonReader r;
    SynthPreset p;
    enum : uint32_t { kCreated = 1, kId = 2, kType = 4, kName = 8, kParams = 16, kTags = 32 };
    uint32_t seen = 0;
    for (auto& [key, value] : r.object(root)) {
        PathScope s(r.path(), std::string_view(key));
        if (key == "created_date") {
            const std::string text = r.string(value);
            p.createdDate = parseDate(text);
            if (!p.createdDate.isValid()) r.fail("not an ISO 8601 date and time: \"" + text + "\"");
            seen |= kCreated;
        } else if (key == "id") {
            p.id = r.string(value);
            seen |= kId;
        } else if (key == "instrument_type") {
            p.instrumentType = r.string(value);
            seen |= kType;
        } else if (key == "name") {
            p.name = r.string(value);
            seen |= kName;
        } else if (key == "param_values") {
            for (auto& [name, v] : r.object(value)) {
                PathScope sv(r.path(), std::string_view(name));
                p.paramValues[name] = r.float32(v);
            }
            seen |= kParams;
        } else if (key == "tags") {
            size_t i = 0;
            for (auto& t : r.array(value)) {
                PathScope st(r.path(), i++);
                p.tags.push_back(r.string(t));
            }
            seen |= kTags;
        }
    }
    r.requireKeys(seen, 63,
                  {"created_date", "id", "instrument_type", "name", "param_values", "tags"});
    return p;
}

} // namespace zv
