// Content packs: installing from the network, from a local registry file or from a picked
// archive, and cancelling.
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cctype>

#include "bridge/packages/PackageArchive.h"
#include "bridge/packages/PackageDownload.h"
#include "bridge/packages/PackageManager.h"
#include "bridge/packages/PackageManagerJob.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Paths.h"

namespace zv {

namespace {

bool unverifiable(const std::string& digest)
{
    return std::all_of(digest.begin(), digest.end(), [](char c) { return c == '0'; });
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The archive's digest against the pack's; absent when they agree.
std::optional<PackageError> verify(const ZVPackage& pack, const QString& archive)
{
    if (unverifiable(pack.sha256)) return PackageError::checksumMissing();
    std::string error;
    const std::optional<std::string> actual = PackageArchive::sha256Hex(archive, &error);
    if (!actual) return PackageError::platform("QFile", 0, error);
    if (*actual != lower(pack.sha256)) return PackageError::checksumMismatch(pack.sha256, *actual);
    return std::nullopt;
}

} // namespace

bool PackageManager::install(const ZVPackage& pack) { return startJob(pack, std::nullopt); }

bool PackageManager::installFromLocalFile(const ZVPackage& pack, const QString& archivePath)
{
    return startJob(pack, archivePath);
}

bool PackageManager::startJob(const ZVPackage& pack, std::optional<QString> localArchive)
{
    if (jobs_.contains(pack.id)) {
        log::line("PackageManager: an install of " + pack.id + " is already running");
        return false;
    }
    if (!ZVPackage::isPlainName(pack.id) || !ZVPackage::isPlainName(pack.installSubdir)) {
        setStatus(pack.id, Status::failed("the pack's id and folder must be plain names"));
        return false;
    }
    // A pack without a digest is refused before anything is fetched or read.
    if (unverifiable(pack.sha256)) {
        const PackageError error = PackageError::checksumMissing();
        log::line("PackageManager: install of " + pack.id + " failed: " + error.text());
        setStatus(pack.id, Status::failed(error.text()));
        return false;
    }
    auto job = std::make_shared<Job>();
    job->pack = pack;
    jobs_[pack.id] = job;
    paths::ensureDir(cacheDirectory());
    if (localArchive) {
        setStatus(pack.id, Status::verifying());
        runWorker(job, *localArchive, Origin::picked);
        return true;
    }
    setStatus(pack.id, Status::downloading(0));
    if (pack.url.isLocalFile()) {
        runWorker(job, pack.url.toLocalFile(), Origin::copied);
        return true;
    }
    auto* download = new PackageDownload(*network_, pack.url, downloadFile(pack.id), this);
    job->download = download;
    const std::string id = pack.id;
    connect(download, &PackageDownload::progress, this, [this, id](double fraction) {
        if (jobs_.contains(id)) setStatus(id, Status::downloading(fraction));
    });
    connect(download, &PackageDownload::finished, this,
            [this, job, download](std::optional<PackageError> error, bool cancelled) {
                download->deleteLater();
                if (error || cancelled) {
                    finishJob(job->pack.id, std::move(error), cancelled);
                    return;
                }
                runWorker(job, downloadFile(job->pack.id), Origin::downloaded);
            });
    download->start();
    return true;
}

void PackageManager::runWorker(std::shared_ptr<Job> job, QString archive, Origin origin)
{
    QPointer<PackageManager> self(this);
    const std::string id = job->pack.id;
    const auto post = [self, id](Status status) {
        onMain([self, id, status] {
            if (self && self->jobs_.contains(id)) self->setStatus(id, status);
        });
    };
    QThreadPool::globalInstance()->start([self, job, archive, origin, post, id] {
        const ZVPackage& pack = job->pack;
        const QString part = downloadFile(id);
        bool stoppedEarly = false;
        const auto run = [&]() -> std::optional<PackageError> {
            if (origin == Origin::copied) {
                QFile::remove(part);
                QFile source(archive);
                if (!source.copy(part))
                    return PackageError::platform("QFile", static_cast<int>(source.error()),
                                                  "cannot copy " + archive.toStdString() + ": " +
                                                      source.errorString().toStdString());
                post(Status::downloading(1));
            }
            if (origin != Origin::picked) post(Status::verifying());
            const QString file = origin == Origin::picked ? archive : part;
            if (auto e = verify(pack, file)) return e;
            if (job->cancelled) {
                stoppedEarly = true;
                return std::nullopt;
            }
            post(Status::extracting());
            if (auto e = PackageArchive::extract(file, pack.format, installDirectory(pack), cacheDirectory(),
                                                 &job->cancelled)) {
                stoppedEarly = job->cancelled;
                return stoppedEarly ? std::nullopt : e;
            }
            return writeState(pack);
        };
        const std::optional<PackageError> failure = run();
        // Nothing of a download stays in the cache: after success it is done with, and a failed
        // one is never picked up again.
        if (origin != Origin::picked) QFile::remove(part);
        onMain([self, id, failure, stoppedEarly] {
            if (self) self->finishJob(id, failure, stoppedEarly);
        });
    });
}

void PackageManager::finishJob(const std::string& id, std::optional<PackageError> error, bool cancelled)
{
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) return;
    const ZVPackage pack = it->second->pack;
    jobs_.erase(it);
    if (cancelled) {
        log::line("PackageManager: install of " + id + " cancelled");
        setStatus(id, diskStatus(pack));
        return;
    }
    if (error) {
        log::line("PackageManager: install of " + id + " failed: " + error->text());
        setStatus(id, Status::failed(error->text()));
        return;
    }
    setStatus(id, Status::installed(pack.version));
}

bool PackageManager::cancel(const std::string& id)
{
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) return false;
    it->second->cancelled = true;
    if (it->second->download) it->second->download->cancel();
    return true;
}

} // namespace zv
