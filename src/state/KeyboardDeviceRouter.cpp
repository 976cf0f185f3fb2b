#include "state/KeyboardDeviceRouter.h"

#include <QFile>
#include <QString>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace zv {

namespace {
constexpr const char* senderKey = "instrKbdSender";
constexpr const char* autoModel = "Varmilo";
constexpr const char* autoLabel = "Varmilo VS_3 (auto)";
} // namespace

KeyboardDeviceRouter& KeyboardDeviceRouter::shared() {
    static KeyboardDeviceRouter router;
    return router;
}

KeyboardDeviceRouter::KeyboardDeviceRouter(const std::string& inputDevices) {
    targetFound = hasKeyboard(inputDevices, autoModel);
    if (const int64_t id = designatedSenderID()) {
        log::errorLine("[KeyboardRouter] Persisted sender ID: " + std::to_string(id) + " (" + designatedName() + ")");
    } else if (targetFound) {
        autoLearnActive = true;
        log::errorLine(std::string("[KeyboardRouter] ") + autoModel + " found in input devices — auto-learn active");
    } else {
        log::errorLine(std::string("[KeyboardRouter] ") + autoModel + " not found in input devices");
    }
}

bool KeyboardDeviceRouter::hasKeyboard(const std::string& inputDevices, const std::string& name) {
    // Blocks of "I:", "N: Name=\"...\"", ... lines, one per device.
    QFile file(QString::fromStdString(inputDevices));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString wanted = QString::fromStdString(name).toLower();
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.startsWith(QLatin1String("N: Name="))) continue;
        QString product = line.mid(8).trimmed();
        if (product.size() >= 2 && product.startsWith('"') && product.endsWith('"')) product = product.mid(1, product.size() - 2);
        if (product.toLower().contains(wanted)) {
            log::errorLine("[KeyboardRouter] Input device found: " + product.toStdString());
            return true;
        }
    }
    return false;
}

int64_t KeyboardDeviceRouter::designatedSenderID() const {
    bool ok = false;
    const qlonglong id = Settings().value(QString::fromLatin1(senderKey)).toLongLong(&ok);
    return ok ? id : 0;
}

std::string KeyboardDeviceRouter::designatedName() const {
    return Settings().value(QString::fromLatin1(keys::instrKbdName)).toString().toStdString();
}

void KeyboardDeviceRouter::designate(int64_t senderId, const std::string& label) {
    Settings s;
    s.setValue(QString::fromLatin1(senderKey), qlonglong(senderId));
    s.setValue(QString::fromLatin1(keys::instrKbdName), QString::fromStdString(label));
    s.sync();
    autoLearnActive = false;
}

bool KeyboardDeviceRouter::checkEvent(int64_t senderId, const std::string& senderName) {
    if (senderId == 0) {
        if (!reportedNoSender_) {
            reportedNoSender_ = true;
            log::errorLine("[KeyboardRouter] Keys carry no keyboard id on this display; the instrument keyboard "
                           "cannot be told apart");
        }
        if (isLearning) {
            isLearning = false;
            log::errorLine("[KeyboardRouter] Manual learn: the key carries no sender ID; no keyboard designated");
        }
        return false;
    }
    if (isLearning) {
        designate(senderId, "Learned (senderID: " + std::to_string(senderId) + ")");
        isLearning = false;
        log::errorLine("[KeyboardRouter] Manual learn: sender ID " + std::to_string(senderId));
        return false;
    }
    if (!autoLearnActive) return senderId == designatedSenderID();
    const bool named = !senderName.empty();
    const bool isModel =
        named && QString::fromStdString(senderName).contains(QLatin1String(autoModel), Qt::CaseInsensitive);
    if (!isModel) {
        if (primarySenderID == 0) {
            primarySenderID = senderId;
            seenSenderIDs.insert(senderId);
            log::errorLine("[KeyboardRouter] Primary keyboard: senderID=" + std::to_string(senderId));
            return false;
        }
        if (named || senderId == primarySenderID || seenSenderIDs.contains(senderId)) {
            seenSenderIDs.insert(senderId);
            return false;
        }
    }
    designate(senderId, autoLabel);
    log::errorLine(std::string("[KeyboardRouter] Auto-designated ") + autoModel + ": senderID=" + std::to_string(senderId));
    return true;
}

} // namespace zv
