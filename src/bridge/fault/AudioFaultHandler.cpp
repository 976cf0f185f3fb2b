#include "bridge/fault/AudioFaultHandler.h"

#include "bridge/fault/FaultCapture.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Keychain.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace zv::AudioFaultHandler {

namespace {
bool gInstalled = false;

QNetworkAccessManager& network() {
    // Lives as long as the application object.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

QUrl validEndpoint() {
    const QUrl url(uploadEndpoint(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return {};
    return url;
}
} // namespace

QString uploadEndpoint() { return Settings().value(kUploadEndpointKey).toString().trimmed(); }

namespace {
TokenReader& tokenReaderSlot() {
    static TokenReader reader;
    return reader;
}

void readToken(std::function<void(const QString&)> done) {
    if (const TokenReader& reader = tokenReaderSlot()) {
        reader(std::move(done));
        return;
    }
    keychain::read(kUploadTokenService, kUploadTokenAccount,
                   [done = std::move(done)](const QString& token, bool) { done(token); });
}
} // namespace

void setUploadTokenReader(TokenReader reader) { tokenReaderSlot() = std::move(reader); }
QString logDirectory() { return paths::logs(); }
QString uploadedMarkerDirectory() { return logDirectory() + "/.uploaded"; }

QString buildHash() {
    return QStringLiteral(ZV_FAULT_SHORT_VERSION "-" ZV_FAULT_BUNDLE_VERSION "-" ZV_FAULT_GIT_HASH);
}

void install() {
    if (gInstalled) return;
    gInstalled = true;
    QDir().mkpath(logDirectory());
    QDir().mkpath(uploadedMarkerDirectory());
    const QByteArray folder = QFile::encodeName(logDirectory());
    const QByteArray hash = buildHash().toUtf8();
    zv_fault_install(folder.constData(), hash.constData());
    log::line("[AudioFaultHandler] installed — logs: " + logDirectory().toStdString());
}

std::vector<Report> loadReports() {
    std::vector<Report> reports;
    QDir dir(logDirectory());
    if (!dir.exists()) return reports;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& info : entries) {
        if (!info.fileName().startsWith("fault-") || info.suffix() != "txt") continue;
        Report r;
        r.id = info.fileName();
        r.url = QUrl::fromLocalFile(info.absoluteFilePath());
        r.timestamp = info.lastModified();
        if (!r.timestamp.isValid()) r.timestamp = QDateTime::fromSecsSinceEpoch(0);
        r.size = info.size();
        QFile f(info.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly)) r.body = QString::fromUtf8(f.readAll());
        reports.push_back(std::move(r));
    }
    std::stable_sort(reports.begin(), reports.end(),
                     [](const Report& a, const Report& b) { return a.timestamp > b.timestamp; });
    return reports;
}

namespace {
void post(const QUrl& endpoint, const QString& markers, const QString& token, const Report& report) {
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain; charset=utf-8");
    request.setRawHeader("X-Zelvar-Report", report.id.toUtf8());
    if (!token.isEmpty()) request.setRawHeader("X-Zelvar-Token", token.toUtf8());
    request.setTransferTimeout(10000);
    // The token goes to the configured address only, never on to a redirect target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network().post(request, report.body.toUtf8());
    const QString id = report.id;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, id, markers] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            log::line("[AudioFaultHandler] upload failed (" + id.toStdString() +
                      "): " + reply->errorString().toStdString());
            return;
        }
        const int code = status.toInt();
        if (code >= 200 && code <= 299) {
            QDir().mkpath(markers);
            QFile marker(markers + "/" + id);
            (void)marker.open(QIODevice::WriteOnly);  // a failure leaves it pending; harmless
            log::line("[AudioFaultHandler] uploaded " + id.toStdString());
        } else {
            log::line("[AudioFaultHandler] upload non-2xx for " + id.toStdString());
        }
    });
}
} // namespace

int uploadPendingReports() {
    const QUrl endpoint = validEndpoint();
    if (endpoint.isEmpty()) return 0;
    const QString markers = uploadedMarkerDirectory();
    std::vector<Report> pending;
    for (Report& report : loadReports()) {
        if (!QFileInfo::exists(markers + "/" + report.id)) pending.push_back(std::move(report));
    }
    if (pending.empty()) return 0;
    const int count = int(pending.size());
    readToken([endpoint, markers, pending = std::move(pending)](const QString& token) {
        for (const Report& report : pending) post(endpoint, markers, token, report);
    });
    return count;
}

} // namespace zv::AudioFaultHandler
