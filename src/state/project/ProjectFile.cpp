#include "state/project/ProjectFile.h"

#include <QDateTime>

#include "platform/Log.h"
#include "platform/AtomicFile.h"
#include "state/project/JsonCoding.h"

namespace zv::project {

const std::array<const char*, 32> ProjectFile::projectNames = {
    "Vovivov Edad",    "Silk Veil",       "Ember Drift",     "Glass Reverie",
    "Lunar Moss",      "Velvet Undertow", "Pale Frequency",  "Hollow Sun",
    "Moth Signal",     "Obsidian Hum",    "Feral Bloom",     "Ghost Lattice",
    "Amber Fugue",     "Salt Mirror",     "Iron Lullaby",    "Vapor Throne",
    "Dusk Cartilage",  "Prism Wraith",    "Coral Nerve",     "Void Petal",
    "Sable Resonance", "Frost Meridian",  "Bone Lantern",    "Tidal Séance",
    "Neon Mycelium",   "Ash Harmonic",    "Wax Cathedral",   "Deep Fossil",
    "Storm Filament",  "Liquid Monolith", "Opal Murmur",     "Rust Hymn",
};

ProjectFile ProjectFile::empty(std::optional<std::string> name, uint32_t sampleRate)
{
    ProjectFile doc;
    doc.version = 1;
    doc.name = name ? std::move(*name) : std::string("Untitled");
    doc.tempo = 120.0f;
    doc.timeSignature = {4, 4};
    doc.sampleRate = sampleRate;
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const std::string stamp = now.toString(Qt::ISODate).toStdString();
    doc.created = stamp;
    doc.modified = stamp;
    doc.master.volume = 1.0f;
    return doc;
}

bool ProjectFile::save(const std::string& path, std::string* error) const
{
    std::string text;
    try {
        text = encodeProject(*this);
    } catch (const std::exception& e) {
        log::line(std::string("[Project] Save failed — encoding error: ") + e.what());
        if (error) *error = std::string("encoding error: ") + e.what();
        return false;
    }
    // The caller reports a failed write; nothing is printed here.
    return AtomicFile::write(path, text, error);
}

std::optional<ProjectFile> ProjectFile::load(const std::string& path, std::string* error)
{
    std::string readError;
    std::optional<std::string> text = AtomicFile::read(path, kMaxFileBytes, &readError);
    if (!text) {
        log::line("[Project] Load failed — file not found: " + path);
        if (error) *error = readError;
        return std::nullopt;
    }
    std::string decodeError;
    std::optional<ProjectFile> doc = fromJSON(*text, &decodeError);
    if (!doc) {
        log::line("[Project] Load failed — decode error: " + decodeError);
        if (error) *error = decodeError;
    }
    return doc;
}

std::optional<std::string> ProjectFile::toJSON(std::string* error) const
{
    try {
        return encodeProject(*this);
    } catch (const std::exception& e) {
        log::line(std::string("[Project] JSON serialization failed: ") + e.what());
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<ProjectFile> ProjectFile::fromJSON(std::string_view text, std::string* error)
{
    try {
        return decodeProject(text);
    } catch (const std::exception& e) {
        // DecodeError, or the allocator giving up on an absurd document.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

} // namespace zv::project
