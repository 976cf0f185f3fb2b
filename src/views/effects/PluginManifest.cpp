#include "views/effects/PluginManifest.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include "platform/Paths.h"
#include "views/effects/PluginCatalogue.h"

namespace zv {

namespace {

using nlohmann::json;

// Each key must be present with its JSON type; anything else fails the whole file.
const json& field(const json& object, const char* key, json::value_t type, const std::string& where)
{
    const auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(where + ": the key \"" + key + "\" is missing");
    const bool ok = type == json::value_t::number_float ? it->is_number()
                    : type == json::value_t::number_integer ? it->is_number_integer()
                                                            : it->type() == type;
    if (!ok) throw std::runtime_error(where + ": \"" + key + "\" has the wrong type");
    return *it;
}

std::string text(const json& o, const char* key, const std::string& where)
{
    return field(o, key, json::value_t::string, where).get<std::string>();
}

double number(const json& o, const char* key, const std::string& where)
{
    return field(o, key, json::value_t::number_float, where).get<double>();
}

PluginParamInfo readParam(const json& p, const std::string& where)
{
    if (!p.is_object()) throw std::runtime_error(where + " is not an object");
    PluginParamInfo info;
    info.id = field(p, "id", json::value_t::number_integer, where).get<int64_t>();
    info.name = text(p, "name", where);
    info.min = number(p, "min", where);
    info.max = number(p, "max", where);
    info.defaultValue = number(p, "default", where);
    const auto unit = p.find("unit");
    if (unit != p.end() && !unit->is_null()) {
        if (!unit->is_string()) throw std::runtime_error(where + ": \"unit\" has the wrong type");
        info.unit = unit->get<std::string>();
    }
    return info;
}

bool libraryBeside(const QString& manifestDir, const std::string& source)
{
    QString rel = QString::fromStdString(source);
    const QFileInfo fi(rel);
    const QString base = fi.suffix().isEmpty() ? rel : rel.left(rel.size() - fi.suffix().size() - 1);
    return QFileInfo(QDir(manifestDir).filePath(base + QStringLiteral(".so"))).isFile();
}

} // namespace

PluginManifest::Places PluginManifest::Places::application()
{
    return {QDir(paths::resources()).filePath(QStringLiteral("plugins/manifest.json")), paths::executableDir(),
            paths::home()};
}

std::optional<QString> PluginManifest::lookup(const Places& places)
{
    if (!places.resourceFile.isEmpty() && QFileInfo(places.resourceFile).isFile()) return places.resourceFile;
    if (!places.executableDir.isEmpty()) {
        QString dir = QDir::cleanPath(places.executableDir);
        for (int i = 0; i < 15; ++i) {
            const QString candidate = QDir(dir).filePath(QStringLiteral("plugins/manifest.json"));
            if (QFileInfo(candidate).isFile()) return candidate;
            dir = QDir::cleanPath(dir + QStringLiteral("/.."));
        }
    }
    if (!places.home.isEmpty()) {
        const QString candidate = places.home + QStringLiteral("/DAW/plugins/manifest.json");
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return std::nullopt;
}

PluginManifest::Result PluginManifest::decode(const QByteArray& bytes, const QString& manifestDir)
{
    try {
        const json doc = json::parse(bytes.constData(), bytes.constData() + bytes.size());
        if (!doc.is_object()) throw std::runtime_error("the document is not an object");
        text(doc, "version", "manifest");
        const json& plugins = field(doc, "plugins", json::value_t::array, "manifest");
        std::vector<PluginEntry> out;
        out.reserve(plugins.size());
        for (size_t i = 0; i < plugins.size(); ++i) {
            const json& p = plugins[i];
            const std::string where = "plugin " + std::to_string(i);
            if (!p.is_object()) throw std::runtime_error(where + " is not an object");
            PluginEntry e;
            e.id = text(p, "id", where);
            e.name = text(p, "name", where);
            e.category = PluginCatalogue::mapCategory(text(p, "category", where));
            e.description = text(p, "description", where);
            const std::string source = text(p, "source", where);
            text(p, "language", where);
            const json& params = field(p, "params", json::value_t::array, where);
            for (size_t k = 0; k < params.size(); ++k)
                e.params.push_back(readParam(params[k], where + " parameter " + std::to_string(k)));
            e.source = PluginSource::forth;
            e.paramCount = static_cast<int64_t>(e.params.size());
            e.compiled = libraryBeside(manifestDir, source);
            out.push_back(std::move(e));
        }
        return out;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

} // namespace zv
