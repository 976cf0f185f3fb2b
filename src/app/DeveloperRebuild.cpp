#include "app/DeveloperRebuild.h"

#include <QTimer>
#include <cstdio>

namespace zv {

DeveloperRebuild::DeveloperRebuild(QString tool, QObject* parent) : QObject(parent), tool_(std::move(tool)) {}

bool DeveloperRebuild::start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                             std::chrono::milliseconds timeout)
{
    if (process_) return false;
    tail_.clear();
    timeout_ = timeout;
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments(arguments);
    process_->setWorkingDirectory(workingDirectory);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_, &QProcess::readyRead, this, &DeveloperRebuild::readOutput);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(tool_ + QStringLiteral(" could not be started: ") + process_->errorString() + QStringLiteral("."));
    });
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readOutput();
        if (status == QProcess::CrashExit)
            end(tool_ + QStringLiteral(" crashed. Check the build output for details."));
        else if (code != 0)
            end(tool_ + QStringLiteral(" exited with code ") + QString::number(code) +
                QStringLiteral(". Check the build output for details."));
        else
            end(QString());
    });
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] {
        if (!process_) return;
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(timeout_).count();
        const QString limit = minutes >= 1 ? QString::number(minutes) + QStringLiteral(" minutes")
                                           : QString::number(timeout_.count()) + QStringLiteral(" ms");
        QProcess* p = process_;
        p->disconnect(this);
        p->kill();
        p->waitForFinished(5000);
        end(tool_ + QStringLiteral(" did not finish within ") + limit + QStringLiteral(" and was stopped."));
    });
    deadline_->start(timeout);
    process_->start();
    return true;
}

void DeveloperRebuild::readOutput()
{
    if (!process_) return;
    const QByteArray chunk = process_->readAll();
    if (chunk.isEmpty()) return;
    // The developer who chose the rebuild watches it in the terminal the application runs in.
    std::fwrite(chunk.constData(), 1, static_cast<size_t>(chunk.size()), stdout);
    std::fflush(stdout);
    tail_ += QString::fromLocal8Bit(chunk);
    if (tail_.size() > kKeptOutput) tail_ = tail_.right(kKeptOutput);
}

void DeveloperRebuild::end(const QString& failure)
{
    if (!process_) return;
    QProcess* p = process_;
    process_ = nullptr;
    p->disconnect(this);
    p->deleteLater();
    if (deadline_) {
        deadline_->stop();
        deadline_->deleteLater();
        deadline_ = nullptr;
    }
    emit finished(failure, tail_);
}

} // namespace zv
