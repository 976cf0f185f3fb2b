#include "bridge/packages/PackageDownload.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zv {

namespace {

constexpr qint64 kPiece = 65536;

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

PackageDownload::PackageDownload(QNetworkAccessManager& network, QUrl from, QString to, QObject* parent)
    : QObject(parent), network_(network), from_(std::move(from)), to_(std::move(to))
{
}

PackageDownload::~PackageDownload()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    if (!done_ && file_.isOpen()) {
        file_.close();
        QFile::remove(to_);
    }
}

bool PackageDownload::isAllowedSource(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && isLoopback(url);
}

void PackageDownload::start()
{
    if (!isAllowedSource(from_)) {
        fail(PackageError::platform("QUrl", 0, "refusing to download from " + from_.toString().toStdString() +
                                                   ": only https addresses are fetched"));
        return;
    }
    QNetworkRequest request(from_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    reply_ = network_.get(request);
    // Bounded memory: the reply holds at most this much that has not been written yet.
    reply_->setReadBufferSize(16 * kPiece);
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
        if (to.scheme() == QLatin1String("https")) {
            emit reply_->redirectAllowed();
            return;
        }
        fail(PackageError::platform("QNetworkReply", QNetworkReply::InsecureRedirectError,
                                    "refusing a redirect to " + to.toString().toStdString() +
                                        ": only https addresses are followed"));
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, &PackageDownload::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &PackageDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &PackageDownload::onFinished);
}

void PackageDownload::cancel()
{
    if (done_) return;
    cancelled_ = true;
    if (reply_) reply_->abort(); // finished() follows
    else end(std::nullopt, true);
}

void PackageDownload::onMetaData()
{
    if (headChecked_ || !reply_) return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return; // a redirect's head, or none yet
    const int code = status.toInt();
    if (code >= 300 && code < 400) return; // followed (or refused) through redirected()
    headChecked_ = true;
    if (code < 200 || code > 299) {
        // The reply ends on its own (its body is read and dropped); aborting it now would
        // report a second error to the network stack.
        failure_ = PackageError::downloadFailed(code);
        return;
    }
    expected_ = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    QFile::remove(to_);
    file_.setFileName(to_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(PackageError::platform("QFile", static_cast<int>(file_.error()),
                                    "cannot create " + to_.toStdString() + ": " + file_.errorString().toStdString()));
        return;
    }
    emit progress(0.0);
}

void PackageDownload::onReadyRead()
{
    if (done_ || !reply_) return;
    if (failure_) {
        reply_->readAll();
        return;
    }
    if (!headChecked_) onMetaData();
    if (!file_.isOpen()) return;
    while (reply_->bytesAvailable() > 0) {
        const QByteArray piece = reply_->read(kPiece);
        if (piece.isEmpty()) break;
        if (file_.write(piece) != piece.size()) {
            fail(PackageError::platform("QFile", static_cast<int>(file_.error()),
                                        "cannot write " + to_.toStdString() + ": " + file_.errorString().toStdString()));
            return;
        }
        written_ += piece.size();
    }
    if (expected_ > 0 && written_ - reported_ >= kPiece) {
        reported_ = written_;
        emit progress(static_cast<double>(written_) / static_cast<double>(expected_));
    }
}

void PackageDownload::fail(PackageError error)
{
    if (done_ || failure_) return;
    failure_ = std::move(error);
    if (reply_) reply_->abort(); // finished() follows
    else end(failure_, false);
}

void PackageDownload::onFinished()
{
    if (done_) return;
    if (failure_ || cancelled_) {
        end(failure_, cancelled_);
        return;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() && reply_->error() == QNetworkReply::NoError) {
        end(PackageError::downloadFailed(-1), false);
        return;
    }
    if (!headChecked_ && status.isValid()) onMetaData();
    if (failure_) {
        end(failure_, false);
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        end(PackageError::platform("QNetworkReply", static_cast<int>(reply_->error()),
                                   reply_->errorString().toStdString()),
            false);
        return;
    }
    onReadyRead();
    if (failure_) {
        end(failure_, false);
        return;
    }
    if (!file_.flush()) {
        end(PackageError::platform("QFile", static_cast<int>(file_.error()),
                                   "cannot write " + to_.toStdString() + ": " + file_.errorString().toStdString()),
            false);
        return;
    }
    file_.close();
    emit progress(1.0);
    end(std::nullopt, false);
}

void PackageDownload::end(std::optional<PackageError> error, bool cancelled)
{
    if (done_) return;
    done_ = true;
    if (error || cancelled) {
        // Nothing half-written stays behind; a file from an earlier attempt is only touched
        // once a good reply has started replacing it.
        if (file_.isOpen()) {
            file_.close();
            QFile::remove(to_);
        }
    }
    if (reply_) {
        reply_->disconnect(this);
        reply_->deleteLater();
        reply_ = nullptr;
    }
    emit finished(std::move(error), cancelled);
}

} // namespace zv
