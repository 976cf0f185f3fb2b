#include "views/meters/AnalysisRun.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace zv {

AnalysisRun::AnalysisRun(QObject* parent) : QObject(parent), spin_(new QTimer(this))
{
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        ++spinPhase_;
        emit spinTick();
    });
}

AnalysisRun::~AnalysisRun() { cancelled_->store(true); }

bool AnalysisRun::start(Work work)
{
    if (hasAnalyzed_ || isAnalyzing_) return false;
    isAnalyzing_ = true;
    spin_->start();
    QThreadPool::globalInstance()->start([self = QPointer<AnalysisRun>(this), cancelled = cancelled_,
                                          work = std::move(work)] {
        auto outcome = std::make_shared<Outcome>(work(*cancelled));
        if (cancelled->load()) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancelled, outcome] {
                if (!self || cancelled->load()) return;
                if (auto* store = std::get_if<std::function<void()>>(outcome.get())) {
                    (*store)();
                    self->failure_.clear();
                } else {
                    self->failure_ = std::get<QString>(*outcome);
                }
                self->isAnalyzing_ = false;
                self->hasAnalyzed_ = true;
                self->spin_->stop();
                emit self->finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace zv
