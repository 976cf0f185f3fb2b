#include "state/ObservableObject.h"

#include <QMetaObject>

namespace zv {

void ObservableObject::announceChange()
{
    ++announcementCount_;
    if (flushScheduled_) return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushScheduled_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace zv
