#include "platform/Notifications.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QThread>

namespace zv {

Notifications& Notifications::shared() {
    static Notifications* hub = [] {
        auto* h = new Notifications();
        // Owned for the life of the process; moved to the main thread so queued posts land there.
        if (QCoreApplication::instance()) h->moveToThread(QCoreApplication::instance()->thread());
        return h;
    }();
    return *hub;
}

QStringList Notifications::names() {
    QStringList out;
    const QMetaObject& mo = staticMetaObject;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() == QMetaMethod::Signal) out << QString::fromLatin1(m.name());
    }
    return out;
}

bool Notifications::post(const QString& name, const QVariant& object) {
    const QMetaObject& mo = staticMetaObject;
    const QByteArray sig = name.toLatin1() + "(QVariant)";
    const int index = mo.indexOfSignal(sig.constData());
    if (index < mo.methodOffset()) return false;
    const QMetaMethod m = mo.method(index);
    const bool sameThread = QThread::currentThread() == thread();
    // Direct on the main thread (like posting synchronously); queued from any other thread.
    if (sameThread) {
        return m.invoke(this, Qt::DirectConnection, Q_ARG(QVariant, object));
    }
    return QMetaObject::invokeMethod(
        this, [this, m, object] { m.invoke(this, Qt::DirectConnection, Q_ARG(QVariant, object)); },
        Qt::QueuedConnection);
}

} // namespace zv
