#include "views/main/ContentViewState.h"

namespace zv {

QMetaObject::Connection ContentViewState::watch(ViewFieldId field, QObject* context, std::function<void()> action) {
    return connect(this, &ContentViewState::fieldChanged, context, [field, action = std::move(action)](ViewFieldId f) {
        if (f == field) action();
    });
}

} // namespace zv
