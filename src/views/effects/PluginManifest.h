#pragma once
// The optional catalogue file "plugins/manifest.json": where it is looked for and how its
// entries are read. It is only ever read.
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "views/effects/PluginEntry.h"

namespace zv {

class PluginManifest {
public:
    // The places looked in, in order: the installed resources' file, "plugins/manifest.json"
    // below the executable's folder or one of its 14 nearest ancestors, then
    // ~/DAW/plugins/manifest.json.
    struct Places {
        QString resourceFile;
        QString executableDir;
        QString home;
        // The running application's places.
        static Places application();
    };

    // The first place holding a file, or none.
    static std::optional<QString> lookup(const Places& places);

    // The entries of the file at `path` in file order, or the decoder's error text. An entry is
    // compiled when the library built from its source (its extension replaced by ".so") lies
    // beside the manifest.
    using Result = std::variant<std::vector<PluginEntry>, std::string>;
    static Result decode(const QByteArray& bytes, const QString& manifestDir);
};

} // namespace zv
