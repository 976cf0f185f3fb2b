#include "views/main/X11KeyboardSources.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zv {

namespace {

QPointer<X11KeyboardSources>& slot() {
    static QPointer<X11KeyboardSources> layer;
    return layer;
}

// xcb replies are malloc'ed.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* r) { return Reply<T>(r, &std::free); }

// An event mask for one device selector, with room for one 32-bit mask word.
struct OneWordMask {
    xcb_input_event_mask_t head;
    uint32_t mask;
};

constexpr uint32_t wanted =
    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE | XCB_INPUT_XI_EVENT_MASK_HIERARCHY;

} // namespace

bool X11KeyboardSources::install() {
    if (slot()) return true;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    auto layer = std::make_unique<X11KeyboardSources>();
    layer->connection_ = x11->connection();
    if (!layer->select()) return false;
    X11KeyboardSources* l = layer.release();
    l->setParent(qGuiApp);
    qGuiApp->installNativeEventFilter(l);
    slot() = l;
    return true;
}

X11KeyboardSources* X11KeyboardSources::installed() { return slot().data(); }

X11KeyboardSources::~X11KeyboardSources() = default;

bool X11KeyboardSources::select() {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present) return false;
    opcode_ = ext->major_opcode;
    // Qt asks for 2.2 on this connection as well; a client may not ask for less than it did.
    const auto version = reply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2) return false;

    // Raw key events reach only the root window, from every keyboard whichever window has the
    // focus. The selection for all devices is shared with Qt's own (device hot-plugging): add
    // to it, never replace it.
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem; xcb_screen_next(&roots)) {
        const xcb_window_t root = roots.data->root;
        uint32_t mask = wanted;
        if (const auto selected = reply(xcb_input_xi_get_selected_events_reply(
                c, xcb_input_xi_get_selected_events(c, root), nullptr))) {
            for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); it.rem;
                 xcb_input_event_mask_next(&it)) {
                if (it.data->deviceid != XCB_INPUT_DEVICE_ALL || it.data->mask_len < 1) continue;
                mask |= xcb_input_event_mask_mask(it.data)[0];
            }
        }
        OneWordMask m{};
        m.head.deviceid = XCB_INPUT_DEVICE_ALL;
        m.head.mask_len = 1;
        m.mask = mask;
        const auto error = reply(xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &m.head)));
        if (error) return false;
    }
    queryDevices();
    return true;
}

void X11KeyboardSources::queryDevices() {
    devicesStale_ = false;
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (!c) return;
    const auto list = reply(xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!list) return;
    std::vector<Device> devices;
    for (auto it = xcb_input_xi_query_device_infos_iterator(list.get()); it.rem; xcb_input_xi_device_info_next(&it)) {
        const xcb_input_xi_device_info_t* d = it.data;
        devices.push_back({d->deviceid,
                           QString::fromUtf8(xcb_input_xi_device_info_name(d), xcb_input_xi_device_info_name_length(d)),
                           d->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD});
    }
    setDevices(std::move(devices));
}

void X11KeyboardSources::setDevices(std::vector<Device> devices) { devices_ = std::move(devices); }

void X11KeyboardSources::noteKey(int deviceId, uint32_t keycode, uint32_t time, bool press) {
    recent_[next_] = {deviceId, keycode, time, press};
    next_ = (next_ + 1) % recent_.size();
}

X11KeyboardSources::Source X11KeyboardSources::sourceOf(const QKeyEvent& e) {
    return sourceOf(e.nativeScanCode(), uint32_t(e.timestamp()), e.type() != QEvent::KeyRelease);
}

X11KeyboardSources::Source X11KeyboardSources::sourceOf(uint32_t keycode, uint32_t time, bool press) {
    // The server stamps the raw event and the core event Qt turns into the key event with the
    // same time; a key without its raw event (one sent by another program) has no source.
    for (std::size_t i = 1; i <= recent_.size(); ++i) {
        const RawKey& k = recent_[(next_ + recent_.size() - i) % recent_.size()];
        if (k.device && k.keycode == keycode && k.time == time && k.press == press) return sourceOfDevice(k.device);
    }
    return {};
}

X11KeyboardSources::Source X11KeyboardSources::sourceOfDevice(int deviceId) {
    const auto find = [&] {
        return std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.id == deviceId; });
    };
    if (devicesStale_ || (find() == devices_.end() && connection_)) queryDevices();
    const auto it = find();
    if (it == devices_.end()) return {};
    int ordinal = 0;
    for (const Device& d : devices_)
        if (d.keyboard && d.id < it->id && d.name == it->name) ++ordinal;
    return {senderId(it->name, ordinal), it->name};
}

int64_t X11KeyboardSources::senderId(const QString& name, int ordinal) {
    // FNV-1a over the name's bytes and the place, folded to 31 bits for readable log lines.
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (const char byte : name.toUtf8()) mix(uint8_t(byte));
    if (ordinal > 0) {
        mix(0);
        for (int shift = 0; shift < 32; shift += 8) mix(uint8_t(uint32_t(ordinal) >> shift));
    }
    const auto folded = int64_t((h ^ (h >> 31) ^ (h >> 62)) & 0x7fffffffu);
    return folded ? folded : 1;
}

bool X11KeyboardSources::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!connection_ || eventType != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    const auto* ge = static_cast<const xcb_ge_generic_event_t*>(message);
    if (ge->extension != opcode_) return false;
    switch (ge->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
        // The same layout for both; `sourceid` is the physical keyboard even when the event is
        // the core keyboard's copy.
        const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
        noteKey(raw->sourceid ? raw->sourceid : raw->deviceid, raw->detail, raw->time,
                ge->event_type == XCB_INPUT_RAW_KEY_PRESS);
        break;
    }
    case XCB_INPUT_HIERARCHY: devicesStale_ = true; break;
    default: break;
    }
    return false; // Qt sees every event as before
}

} // namespace zv
