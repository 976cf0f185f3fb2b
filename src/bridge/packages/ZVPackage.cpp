#include "bridge/packages/ZVPackage.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace zv {

std::string ZVPackage::formatText(Format f) { return f == Format::zip ? "zip" : "tar.xz"; }

std::optional<ZVPackage::Format> ZVPackage::formatFromText(std::string_view text)
{
    if (text == "tar.xz") return Format::tarXz;
    if (text == "zip") return Format::zip;
    return std::nullopt;
}

bool ZVPackage::isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

nlohmann::json ZVPackage::toJson() const
{
    return {{"id", id},
            {"name", name},
            {"description", description},
            {"version", version},
            {"url", url.toString().toStdString()},
            {"sizeBytes", sizeBytes},
            {"sha256", sha256},
            {"format", formatText(format)},
            {"installSubdir", installSubdir}};
}

ZVPackage ZVPackage::fromJson(const nlohmann::json& j)
{
    const auto field = [&](const char* key) -> const nlohmann::json& {
        if (!j.is_object() || !j.contains(key)) throw std::runtime_error(std::string("missing required key \"") + key + "\"");
        return j.at(key);
    };
    const auto text = [&](const char* key) {
        const auto& v = field(key);
        if (!v.is_string()) throw std::runtime_error(std::string(key) + ": expected a string");
        return v.get<std::string>();
    };
    ZVPackage p;
    p.id = text("id");
    p.name = text("name");
    p.description = text("description");
    p.version = text("version");
    p.url = QUrl(QString::fromStdString(text("url")), QUrl::StrictMode);
    if (!p.url.isValid() || p.url.isRelative()) throw std::runtime_error("url: not an absolute address");
    const auto& size = field("sizeBytes");
    if (!size.is_number_integer()) throw std::runtime_error("sizeBytes: expected an integer");
    p.sizeBytes = size.get<int64_t>();
    p.sha256 = text("sha256");
    const auto format = formatFromText(text("format"));
    if (!format) throw std::runtime_error("format: expected \"tar.xz\" or \"zip\"");
    p.format = *format;
    p.installSubdir = text("installSubdir");
    return p;
}

} // namespace zv

std::size_t std::hash<zv::ZVPackage>::operator()(const zv::ZVPackage& p) const noexcept
{
    std::size_t h = 0;
    const auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const std::hash<std::string> s;
    mix(s(p.id));
    mix(s(p.name));
    mix(s(p.description));
    mix(s(p.version));
    mix(s(p.url.toString().toStdString()));
    mix(std::hash<int64_t>{}(p.sizeBytes));
    mix(s(p.sha256));
    mix(s(zv::ZVPackage::formatText(p.format)));
    mix(s(p.installSubdir));
    return h;
}
