#pragma once
// A two-way handle on one value that a view owns and hands to another view: the receiver reads
// and writes the owner's value through it and may watch it for changes. A constant binding
// always reads the same value and drops every write.
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace zv {

template <class T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Calls `onChange` (in `context`) after each change of the value; returns the connection.
    using Watcher = std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)>;

    Binding() : Binding(constant(T{})) {}
    Binding(Getter get, Setter set, Watcher watch = {})
        : get_(std::move(get)), set_(std::move(set)), watch_(std::move(watch)) {}

    static Binding constant(T value) {
        return Binding([value] { return value; }, [](const T&) {});
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }
    QMetaObject::Connection onChange(QObject* context, std::function<void()> onChange) const {
        return watch_ ? watch_(context, std::move(onChange)) : QMetaObject::Connection();
    }

private:
    Getter get_;
    Setter set_;
    Watcher watch_;
};

} // namespace zv
