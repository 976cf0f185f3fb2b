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
    // The exit code of the last build that ran to its end; -1 when it did not.
    int exitCode() const { return exitCode_; }

    // The lines of a failed build's output worth showing: its last 10 lines that hold
    // "error:", or its last 10 lines when none does, joined with line feeds.
    static QString failureSummary(const QString& output);
    // The window title after a failed build: the end of its first error line, or its exit code.
    static QString failureTitle(const QString& output, int exitCode);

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
    int exitCode_ = -1;
};

} // namespace zv
