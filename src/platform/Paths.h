#pragma once
// Where the application keeps and finds things. Everything follows HOME and the XDG variables,
// read at each call, so tests can point them at a private folder.
#include <QString>

namespace zv::paths {

QString home();                // $HOME
QString appData();             // $XDG_DATA_HOME/Zelvar (~/.local/share/Zelvar)
QString logs();                // $XDG_STATE_HOME/Zelvar/logs (~/.local/state/Zelvar/logs)
QString cache();               // $XDG_CACHE_HOME/Zelvar (~/.cache/Zelvar)
QString config();              // $XDG_CONFIG_HOME (~/.config)
QString documents();           // the Documents folder (XDG user dirs, default ~/Documents)
QString music();               // the Music folder (XDG user dirs, default ~/Music)
QString dotZelvar();           // ~/.zelvar (private stores: MIDI learn file, database)
QString executableDir();       // folder of the running executable
QString resources();           // share/zelvar beside the executable's bin/
QString nativeLibraries();     // lib/zelvar beside the executable's bin/

// Creates the folder (and parents); true when it exists afterwards.
bool ensureDir(const QString& path);

} // namespace zv::paths
