#include "platform/Keychain.h"

#include <qt6keychain/keychain.h>

namespace zv::keychain {

void read(const QString& service, const QString& account,
          std::function<void(const QString&, bool)> done) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        if (!done) return;
        auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (r->error() == QKeychain::NoError) done(r->textData(), true);
        else done(QString(), r->error() == QKeychain::EntryNotFound);
    });
    job->start();
}

void write(const QString& service, const QString& account, const QString& secret,
           std::function<void(bool)> done) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(account);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        if (done) done(j->error() == QKeychain::NoError);
    });
    job->start();
}

} // namespace zv::keychain
