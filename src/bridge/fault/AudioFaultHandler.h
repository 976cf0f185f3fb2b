#pragma once
// Launch-time side of fault capture: prepares the log folder, installs the signal handler with
// the build identity, lists the reports on disk and posts the ones not sent yet to the upload
// address, when one is configured (none by default, so no report leaves the machine).
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <vector>

namespace zv::AudioFaultHandler {

// Settings keys of the upload address and its token (both empty by default).
inline constexpr const char* kUploadEndpointKey = "zv.fault.uploadEndpoint";
inline constexpr const char* kUploadTokenKey = "zv.fault.uploadToken";

struct Report {
    QString id;  // the file name
    QUrl url;
    QDateTime timestamp;  // modification time; 1970 when unknown
    qint64 size = 0;
    QString body;
};

QString uploadEndpoint();
QString uploadToken();
QString logDirectory();             // ~/.local/state/Zelvar/logs
QString uploadedMarkerDirectory();  // logDirectory()/.uploaded
// "<version>-<build>-<git hash>", e.g. 0.1.0-14-0af0154.
QString buildHash();

// Once per process: folders, handler, the "installed" line.
void install();
// Every fault-*.txt report, newest first.
std::vector<Report> loadReports();
// Posts every report without a marker; answers how many posts were started (0 without a valid
// http or https address). Completions run on the main thread.
int uploadPendingReports();

} // namespace zv::AudioFaultHandler
