// Content packs: the registry, the folders, statuses from the state files, and uninstalling.
#include "bridge/packages/PackageManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "bridge/packages/PackageArchive.h"
#include "bridge/packages/PackageDownload.h"
#include "bridge/packages/PackageManagerJob.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace zv {

namespace {

constexpr const char* kServerKey = "zv.packages.server";
constexpr const char* kFactoryDigestKey = "zv.packages.factorySamplesSHA256";
constexpr const char* kDefaultServer = "https://packs.zelvar.org";
// Seconds from 1970-01-01 to 2001-01-01, the epoch of "installedAt".
constexpr double kReferenceEpoch = 978307200.0;

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

std::string PackageManager::Status::description() const
{
    switch (kind) {
    case Kind::downloading: return "downloading(" + format::shortestDecimal(progress) + ")";
    case Kind::installed: return "installed(" + text + ")";
    case Kind::failed: return "failed(" + text + ")";
    case Kind::notInstalled: return "notInstalled";
    case Kind::verifying: return "verifying";
    case Kind::extracting: return "extracting";
    }
    return {};
}

PackageManager& PackageManager::shared()
{
    static PackageManager* manager = new PackageManager(); // lives as long as the process
    return *manager;
}

PackageManager::PackageManager(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this))
{
    for (const QString& dir : {baseDirectory(), cacheDirectory(), stateDirectory()}) paths::ensureDir(dir);
    refreshAll();
}

PackageManager::~PackageManager()
{
    // Workers still unpacking stop at their next step; they touch only files.
    for (auto& [id, job] : jobs_) {
        job->cancelled = true;
        if (job->download) {
            job->download->disconnect(this);
            job->download->cancel();
        }
    }
}

const std::vector<ZVPackage>& PackageManager::registry()
{
    static const std::vector<ZVPackage> list = [] {
        const Settings settings;
        const QVariant server = settings.value(kServerKey);
        const QString base = server.isValid() && !server.toString().isEmpty() ? server.toString()
                                                                               : QString::fromLatin1(kDefaultServer);
        ZVPackage samples;
        samples.id = "factory-samples";
        samples.name = "Factory Sample Library";
        samples.description =
            "The 25 factory WAV files (about 51 MB) used by the Reradi sampler and the audio library "
            "browser. They come as producer-style sample sets.";
        samples.version = "1";
        samples.url = QUrl(base + "/packs/zelvar-samples-v1.tar.xz");
        samples.sizeBytes = 35972896;
        // The digest of the archive the server publishes; until it is set the pack cannot be
        // verified and is not installed.
        samples.sha256 = settings.value(kFactoryDigestKey).toString().toStdString();
        samples.format = ZVPackage::Format::tarXz;
        samples.installSubdir = "Samples";
        return std::vector<ZVPackage>{samples};
    }();
    return list;
}

QString PackageManager::baseDirectory() { return paths::appData(); }
QString PackageManager::cacheDirectory() { return baseDirectory() + "/PackageCache"; }
QString PackageManager::stateDirectory() { return baseDirectory() + "/PackageState"; }
QString PackageManager::stateFile(const std::string& id)
{
    return stateDirectory() + "/" + QString::fromStdString(id) + ".json";
}
QString PackageManager::installDirectory(const ZVPackage& pack)
{
    return baseDirectory() + "/" + QString::fromStdString(pack.installSubdir);
}
QString PackageManager::downloadFile(const std::string& id)
{
    return cacheDirectory() + "/" + QString::fromStdString(id) + ".part";
}

PackageManager::Status PackageManager::status(const std::string& id) const
{
    const auto it = statuses_.find(id);
    return it == statuses_.end() ? Status::notInstalled() : it->second;
}

void PackageManager::setStatus(const std::string& id, Status status)
{
    statuses_[id] = std::move(status);
    emit statusChanged(QString::fromStdString(id));
}

bool PackageManager::isInstalled(const ZVPackage& pack) const { return exists(stateFile(pack.id)); }

std::optional<std::string> PackageManager::installedVersion(const ZVPackage& pack) const
{
    const std::optional<std::string> text = AtomicFile::read(stateFile(pack.id).toStdString(), 1 << 20);
    if (!text) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto has = [&](const char* key, bool (nlohmann::json::*is)() const noexcept) {
        const auto it = j.find(key);
        return it != j.end() && ((*it).*is)();
    };
    if (!has("id", &nlohmann::json::is_string) || !has("version", &nlohmann::json::is_string) ||
        !has("installedAt", &nlohmann::json::is_number) || !has("installedFiles", &nlohmann::json::is_number_integer))
        return std::nullopt;
    return j.at("version").get<std::string>();
}

PackageManager::Status PackageManager::diskStatus(const ZVPackage& pack) const
{
    if (!ZVPackage::isPlainName(pack.id) || !isInstalled(pack)) return Status::notInstalled();
    return Status::installed(installedVersion(pack).value_or(pack.version));
}

void PackageManager::refreshAll()
{
    for (const auto& pack : registry()) setStatus(pack.id, diskStatus(pack));
}

std::optional<PackageError> PackageManager::writeState(const ZVPackage& pack)
{
    const QDir folder(installDirectory(pack));
    const qsizetype count =
        folder.exists() ? folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size() : 0;
    const nlohmann::json state{
        {"id", pack.id},
        {"version", pack.version},
        {"installedAt", static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch},
        {"installedFiles", static_cast<int64_t>(count)}};
    std::string text;
    try {
        text = state.dump();
    } catch (const std::exception& e) {
        return PackageError::platform("JSON", 0, e.what());
    }
    if (!paths::ensureDir(stateDirectory()))
        return PackageError::posix(EACCES, "cannot create " + stateDirectory().toStdString());
    std::string error;
    if (!AtomicFile::write(stateFile(pack.id).toStdString(), text, &error))
        return PackageError::platform("AtomicFile", 0, error);
    return std::nullopt;
}

bool PackageManager::uninstall(const ZVPackage& pack)
{
    if (jobs_.contains(pack.id)) {
        log::line("PackageManager: " + pack.id + " is being installed; uninstall it once that ends");
        return false;
    }
    if (!ZVPackage::isPlainName(pack.id) || !ZVPackage::isPlainName(pack.installSubdir)) {
        setStatus(pack.id, Status::failed("Uninstall failed: the pack's folder names are not plain names"));
        return false;
    }
    std::string why;
    if (!PackageArchive::removeTree(installDirectory(pack), &why)) {
        log::line("PackageManager: uninstall of " + pack.id + " failed: " + why);
        setStatus(pack.id, Status::failed("Uninstall failed: " + why));
        return false;
    }
    QFile state(stateFile(pack.id));
    if (exists(state.fileName()) && !state.remove()) {
        why = state.fileName().toStdString() + ": " + state.errorString().toStdString();
        log::line("PackageManager: uninstall of " + pack.id + " failed: " + why);
        setStatus(pack.id, Status::failed("Uninstall failed: " + why));
        return false;
    }
    setStatus(pack.id, Status::notInstalled());
    return true;
}

} // namespace zv
