#include "state/KeyboardDeviceRouter.h"

#include "platform/Log.h"
#include "platform/Settings.h"

namespace zv {

namespace {
constexpr const char* senderKey = "instrKbdSender";
}

KeyboardDeviceRouter& KeyboardDeviceRouter::shared() {
    static KeyboardDeviceRouter router;
    return router;
}

KeyboardDeviceRouter::KeyboardDeviceRouter() {
    if (const int64_t id = designatedSenderID())
        log::errorLine("[KeyboardRouter] Persisted sender ID: " + std::to_string(id) + " (" + designatedName() + ")");
}

int64_t KeyboardDeviceRouter::designatedSenderID() const {
    bool ok = false;
    const qlonglong id = Settings().value(QString::fromLatin1(senderKey)).toLongLong(&ok);
    return ok ? id : 0;
}

std::string KeyboardDeviceRouter::designatedName() const {
    return Settings().value(QString::fromLatin1(keys::instrKbdName)).toString().toStdString();
}

bool KeyboardDeviceRouter::checkEvent(int64_t senderId) {
    if (senderId == 0) {
        if (isLearning) {
            isLearning = false;
            log::errorLine("[KeyboardRouter] Manual learn: the key carries no sender ID; no keyboard designated");
        }
        return false;
    }
    if (isLearning) {
        Settings s;
        s.setValue(QString::fromLatin1(senderKey), qlonglong(senderId));
        s.setValue(QString::fromLatin1(keys::instrKbdName),
                   QStringLiteral("Learned (senderID: %1)").arg(qlonglong(senderId)));
        s.sync();
        isLearning = false;
        log::errorLine("[KeyboardRouter] Manual learn: sender ID " + std::to_string(senderId));
        return false;
    }
    return senderId == designatedSenderID();
}

} // namespace zv
