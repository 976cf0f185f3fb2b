#pragma once
// A small observable state object outside EngineState (the library scanner, the preset store):
// its Published fields announce every assignment, and all announcements of one event-loop turn
// become one changed() signal, after which observers refresh from the object.
#include <QMetaObject>
#include <QObject>
#include <cstdint>

#include "state/Published.h"

namespace zv {

// One call on a later event-loop turn, however often it is asked for before that turn.
class CoalescedCall {
public:
    template <class F>
    void request(QObject* context, F call)
    {
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            context,
            [this, call] {
                scheduled_ = false;
                call();
            },
            Qt::QueuedConnection);
    }

private:
    bool scheduled_ = false;
};

class ObservableObject : public QObject, public ChangeAnnouncer {
    Q_OBJECT
public:
    explicit ObservableObject(QObject* parent = nullptr) : QObject(parent) {}

    // Announcements since construction (one per published assignment).
    uint64_t announcementCount() const { return announcementCount_; }
    void announceChange() override;

signals:
    // Once per event-loop turn in which any published field was assigned.
    void changed();

private:
    uint64_t announcementCount_ = 0;
    CoalescedCall flush_;
};

} // namespace zv
