#pragma once
// The one background analysis of a display panel per loaded file. The work runs on the global
// thread pool with the file path and what it makes itself; it returns the step that stores its
// results on the main thread, or an error text. The step runs only while the panel exists;
// a panel that goes away cancels the work it started.
#include <QObject>
#include <QString>

class QTimer;

#include <atomic>
#include <functional>
#include <memory>
#include <variant>

namespace zv {

class AnalysisRun : public QObject {
    Q_OBJECT
public:
    // Off the main thread: the step that stores the results, or why the analysis failed.
    using Outcome = std::variant<std::function<void()>, QString>;
    using Work = std::function<Outcome(const std::atomic<bool>& cancelled)>;

    explicit AnalysisRun(QObject* parent = nullptr);
    ~AnalysisRun() override;

    // Starts `work` unless one is running or this file was analysed already.
    bool start(Work work);
    // The engine loaded another file: the next start runs again.
    void fileChanged() { hasAnalyzed_ = false; }

    bool isAnalyzing() const { return isAnalyzing_; }
    bool hasAnalyzed() const { return hasAnalyzed_; }
    // Why the last analysis failed; empty after a success.
    const QString& failure() const { return failure_; }
    // The turn of the panel's progress mark; spinTick() asks for a repaint while it runs.
    int spinPhase() const { return spinPhase_; }

signals:
    void finished();
    void spinTick();

private:
    bool isAnalyzing_ = false, hasAnalyzed_ = false;
    QString failure_;
    QTimer* spin_;
    int spinPhase_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace zv
