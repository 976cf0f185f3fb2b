#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of code that downloads: each path answers with
// the status, headers and body a test sets, optionally with no length (the body ends when the
// connection closes) or stalling after a first part of the body until the test releases it.
// Runs on the main thread's event loop.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zv::test {

class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool sendLength = true;
        qint64 stallAfter = -1; // bytes of the body sent before stalling; -1 sends it all
    };

    LoopbackHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) accept(s);
        });
    }

    bool listening() const { return server_.isListening(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    void set(const QString& path, Response r) { routes_[path] = std::move(r); }
    int requests(const QString& path) const
    {
        const auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }
    // Sends the rest of every stalled body and closes those connections.
    void release()
    {
        for (auto& [socket, rest] : stalled_) {
            if (!socket) continue;
            socket->write(rest);
            socket->disconnectFromHost();
        }
        stalled_.clear();
    }

private:
    void accept(QTcpSocket* s)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            buffer->append(s->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
            ++counts_[path];
            answer(s, path);
        });
    }

    void answer(QTcpSocket* s, const QString& path)
    {
        const auto it = routes_.find(path);
        Response r = it == routes_.end() ? Response{404, "not here", {}, true, -1} : it->second;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\n";
        for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
        if (r.sendLength) head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        s->write(head);
        if (r.stallAfter >= 0 && r.stallAfter < r.body.size()) {
            s->write(r.body.left(r.stallAfter));
            stalled_.emplace_back(QPointer<QTcpSocket>(s), r.body.mid(r.stallAfter));
            return;
        }
        s->write(r.body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QString, Response> routes_;
    std::map<QString, int> counts_;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> stalled_;
};

} // namespace zv::test
