#pragma once
// Content packs: the built-in registry, what is installed (one small JSON state file per pack),
// the status of every pack that the content-packages panel shows, installing and uninstalling.
// Main thread; downloads run on its event loop, verifying and unpacking on a worker, and every
// status change is made here, in order.
//
// Folders under the application's data folder: "PackageCache" (downloads "<id>.part" and
// short-lived staging folders), "PackageState" ("<id>.json") and each pack's install folder
// (the factory samples go to "Samples", where the sample lookup searches).
#include <QObject>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/packages/PackageError.h"
#include "bridge/packages/ZVPackage.h"

class QNetworkAccessManager;

namespace zv {

class PackageDownload;

class PackageManager : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { downloading, installed, failed, notInstalled, verifying, extracting };
        Kind kind = Kind::notInstalled;
        double progress = 0; // downloading: 0 to 1
        std::string text;    // installed: the version; failed: the failure's text

        static Status downloading(double progress) { return {Kind::downloading, progress, {}}; }
        static Status installed(std::string version) { return {Kind::installed, 0, std::move(version)}; }
        static Status failed(std::string message) { return {Kind::failed, 0, std::move(message)}; }
        static Status notInstalled() { return {}; }
        static Status verifying() { return {Kind::verifying, 0, {}}; }
        static Status extracting() { return {Kind::extracting, 0, {}}; }
        bool busy() const { return kind == Kind::downloading || kind == Kind::verifying || kind == Kind::extracting; }
        bool operator==(const Status&) const = default;
        // "downloading(0.5)", "installed(1)", "failed(...)", "notInstalled", …
        std::string description() const;
    };

    // The one manager of the application, made on first use.
    static PackageManager& shared();
    // Creates the base, cache and state folders and reads the state files. The application uses
    // shared(); tests make their own.
    explicit PackageManager(QObject* parent = nullptr);
    ~PackageManager() override;

    // The built-in list. The download server and the factory pack's digest can be set in the
    // settings ("zv.packages.server", "zv.packages.factorySamplesSHA256").
    static const std::vector<ZVPackage>& registry();

    static QString baseDirectory();
    static QString cacheDirectory();
    static QString stateDirectory();
    static QString stateFile(const std::string& id);
    static QString installDirectory(const ZVPackage& pack);
    static QString downloadFile(const std::string& id);

    const std::map<std::string, Status>& statuses() const { return statuses_; }
    // A pack missing from the map counts as not installed.
    Status status(const std::string& id) const;

    bool isInstalled(const ZVPackage& pack) const;
    std::optional<std::string> installedVersion(const ZVPackage& pack) const;
    void refreshAll();

    // Removes the pack's install folder and state file. On failure the pack shows `failed`
    // with what could not be removed, its state file stays, and the result is false.
    bool uninstall(const ZVPackage& pack);
    // Records a finished install (the number of entries directly in its folder).
    static std::optional<PackageError> writeState(const ZVPackage& pack);

    // Starts an install from the pack's address (or its local file); false when one is
    // already running for the pack or the pack's names are not plain folder names.
    bool install(const ZVPackage& pack);
    // Starts an install from an archive the user picked; the file is neither moved nor deleted.
    bool installFromLocalFile(const ZVPackage& pack, const QString& archivePath);
    // Stops a running install before it replaces anything; the pack shows what is on disk.
    bool cancel(const std::string& id);
    bool isRunning(const std::string& id) const { return jobs_.contains(id); }

signals:
    // After every change of a pack's status.
    void statusChanged(const QString& id);

private:
    struct Job;
    // Where the archive a worker verifies and unpacks comes from.
    enum class Origin {
        downloaded, // the download file in the cache folder
        copied,     // a registry entry's local file, copied to the download file first
        picked,     // a file the user picked, used where it is
    };
    void setStatus(const std::string& id, Status status);
    Status diskStatus(const ZVPackage& pack) const;
    bool startJob(const ZVPackage& pack, std::optional<QString> localArchive);
    void runWorker(std::shared_ptr<Job> job, QString archive, Origin origin);
    void finishJob(const std::string& id, std::optional<PackageError> error, bool cancelled);

    std::map<std::string, Status> statuses_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
    QNetworkAccessManager* network_ = nullptr;
};

} // namespace zv
