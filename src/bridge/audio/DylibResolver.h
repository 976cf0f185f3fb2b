#pragma once
// The one place that knows where a native library may lie. Searched in order: the libraries
// folder beside the executable (lib/zelvar), the resources folder (share/zelvar), then the
// development folders ~/Zelvar/nonet/bin and ~/DAW/nonet/bin. A library N is the file libN.so.
// ("Dylib" keeps the original name: here every such library is an ELF shared object, a .so.)
#include <QString>
#include <optional>

namespace zv::DylibResolver {

// The file name of library `name` (given without prefix or extension).
QString fileName(const QString& name);
// Path of the library, or nothing. Prints nothing; any thread.
std::optional<QString> resolve(const QString& name);
// The same search, printing a line when a development folder was used or nothing was found.
std::optional<QString> resolveLogged(const QString& name, const QString& caller);

} // namespace zv::DylibResolver
