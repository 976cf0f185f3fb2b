#pragma once
// Brings a content-pack archive from the network into a file, on the main thread's event loop:
// a GET through the manager, progress as the body arrives (when the length is known), and a
// failure for a reply outside 200–299 before anything is written. Only https addresses are
// fetched (plain http only from this machine's loopback address, for local servers), and a
// redirect is followed only to an https address. A failed or cancelled download removes its
// partial file.
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

#include "bridge/packages/PackageError.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace zv {

class PackageDownload : public QObject {
    Q_OBJECT
public:
    PackageDownload(QNetworkAccessManager& network, QUrl from, QString to, QObject* parent = nullptr);
    ~PackageDownload() override;

    // True for an address this class fetches.
    static bool isAllowedSource(const QUrl& url);

    void start();
    // Stops the transfer and removes the partial file; finished() follows with cancelled set.
    void cancel();

signals:
    // Fraction done, 0 to 1; only while the length is known, and 1 at the end.
    void progress(double fraction);
    // Once: no error on success; `cancelled` when cancel() ended it.
    void finished(std::optional<zv::PackageError> error, bool cancelled);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(PackageError error);
    void end(std::optional<PackageError> error, bool cancelled);

    QNetworkAccessManager& network_;
    QUrl from_;
    QString to_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    qint64 expected_ = 0;
    qint64 written_ = 0;
    qint64 reported_ = 0;
    bool headChecked_ = false;
    bool done_ = false;
    bool cancelled_ = false;
    std::optional<PackageError> failure_;
};

} // namespace zv
