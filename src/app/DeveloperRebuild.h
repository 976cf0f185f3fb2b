#pragma once
// Runs one build as a child process (argument vector, no shell), passes its output through
// while it runs, keeps the end of it, and reports how it ended. One build at a time.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>

class QTimer;

namespace zv {

class DeveloperRebuild : public QObject {
    Q_OBJECT
public:
    // `tool` names the build in failure texts ("cmake --build").
    explicit DeveloperRebuild(QString tool, QObject* parent = nullptr);

    // False (and nothing started) while a build runs. A program that cannot start is reported
    // through finished().
    bool start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
               std::chrono::milliseconds timeout);
    bool running() const { return process_ != nullptr; }

    // The last part of the build's output.
    static constexpr int kKeptOutput = 8000;

signals:
    // `failure` is empty when the build succeeded; otherwise the text shown under "Build Failed".
    void finished(const QString& failure, const QString& outputTail);

private:
    void readOutput();
    void end(const QString& failure);

    QString tool_;
    QProcess* process_ = nullptr;
    QTimer* deadline_ = nullptr;
    QString tail_;
    std::chrono::milliseconds timeout_{0};
};

} // namespace zv
