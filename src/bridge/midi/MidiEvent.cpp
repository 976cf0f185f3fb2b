#include "bridge/midi/MidiEvent.h"

namespace zv {

const char* MidiEvent::typeName(Type t) {
    switch (t) {
    case Type::noteOn: return "note_on";
    case Type::noteOff: return "note_off";
    case Type::cc: return "cc";
    case Type::pitchBend: return "pitch_bend";
    }
    return "";
}

QVariantMap MidiEvent::record() const {
    QVariantMap r;
    r.insert("type", QString::fromLatin1(typeName(type)));
    switch (type) {
    case Type::noteOn:
        r.insert("note", qint64(note));
        r.insert("velocity", qint64(velocity));
        break;
    case Type::noteOff:
        r.insert("note", qint64(note));
        break;
    case Type::cc:
        r.insert("cc", qint64(cc));
        r.insert("value", qint64(value));
        if (paramId) {
            r.insert("param_id", qint64(*paramId));
            r.insert("param_value", paramValue);
        }
        break;
    case Type::pitchBend:
        r.insert("value", qint64(value));
        break;
    }
    r.insert("channel", qint64(channel));
    return r;
}

} // namespace zv
