#pragma once
// Launch-time side of fault capture: prepares the log folder, installs the signal handler with
// the build identity, lists the reports on disk and posts the ones not sent yet to the upload
// address, when one is configured (none by default, so no report leaves the machine).
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace zv::AudioFaultHandler {

// Settings key of the upload address (empty by default). The token is a secret: it lives in the
// keychain under this service and account, never in the settings file.
inline constexpr const char* kUploadEndpointKey = "zv.fault.uploadEndpoint";
inline constexpr const char* kUploadTokenService = "com.zelvar.fault-upload";
inline constexpr const char* kUploadTokenAccount = "uploadToken";

struct Report {
    QString id;  // the file name
    QUrl url;
    QDateTime timestamp;  // modification time; 1970 when unknown
    qint64 size = 0;
    QString body;
};

QString uploadEndpoint();
// Where the token comes from: the keychain unless replaced (an empty function restores it).
// The reader answers once, possibly later, with the token or an empty string.
using TokenReader = std::function<void(std::function<void(const QString& token)> done)>;
void setUploadTokenReader(TokenReader reader);
QString logDirectory();             // ~/.local/state/Zelvar/logs
QString uploadedMarkerDirectory();  // logDirectory()/.uploaded
// "<version>-<build>-<git hash>", e.g. 0.1.0-14-0af0154.
QString buildHash();

// Once per process: folders, handler, the "installed" line.
void install();
// Every fault-*.txt report, newest first.
std::vector<Report> loadReports();
// Posts every report without a marker once the token has been read; answers how many posts it
// will start (0 without a valid http or https address). Completions run on the main thread.
int uploadPendingReports();

} // namespace zv::AudioFaultHandler
