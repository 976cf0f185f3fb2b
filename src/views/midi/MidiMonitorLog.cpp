#include "views/midi/MidiMonitorLog.h"

#include <QTime>

#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {

std::optional<int64_t> integer(const QVariantMap& event, const char* key) {
    const auto it = event.constFind(QLatin1String(key));
    if (it == event.constEnd()) return std::nullopt;
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return it->toLongLong();
    case QMetaType::ULongLong:
        if (it->toULongLong() > uint64_t(INT64_MAX)) return std::nullopt;
        return it->toLongLong();
    default: return std::nullopt;
    }
}

// Note and controller numbers and controller values arrive as bytes; anything else is skipped.
std::optional<uint8_t> byte(const QVariantMap& event, const char* key) {
    const auto v = integer(event, key);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return static_cast<uint8_t>(*v);
}

} // namespace

QColor MidiLogEntry::badgeColor() const {
    switch (type) {
    case MidiEventType::cc: return ZelvarColors::midiGreen();
    case MidiEventType::noteOn: return QColor::fromRgbF(0.4f, 0.7f, 1.0f);
    case MidiEventType::noteOff: return QColor::fromRgbF(0.45f, 0.45f, 0.45f);
    case MidiEventType::bend: return QColor::fromRgbF(1.0f, 0.75f, 0.3f);
    }
    return {};
}

QString MidiMonitorLog::noteName(int64_t note) {
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int64_t pitch = ((note % 12) + 12) % 12;
    const int64_t octave = (note - pitch) / 12 - 1;
    return QString::fromLatin1(names[pitch]) + QString::number(octave);
}

QString MidiMonitorLog::now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")); }

void MidiMonitorLog::processEvents(const std::vector<QVariantMap>& batch, const QString& timestamp) {
    std::vector<MidiLogEntry> rows;
    for (const QVariantMap& event : batch) {
        const auto typeIt = event.constFind(QStringLiteral("type"));
        if (event.isEmpty() || typeIt == event.constEnd() || typeIt->typeId() != QMetaType::QString) continue;
        const QString type = typeIt->toString();
        MidiLogEntry e;
        e.id = QUuid::createUuid();
        e.channel = integer(event, "channel").value_or(1);
        e.timestamp = timestamp;
        if (type == QLatin1String("cc")) {
            const auto cc = byte(event, "cc");
            const auto value = byte(event, "value");
            if (!cc || !value) continue;
            ccValues_[*cc] = *value;
            lastActiveCC_ = *cc;
            e.type = MidiEventType::cc;
            e.badge = QStringLiteral("CC");
            e.detail = QStringLiteral("%1 = %2").arg(*cc).arg(*value);
            e.valueFraction = *value / 127.0;
            e.ccNumber = *cc;
        } else if (type == QLatin1String("note_on") || type == QLatin1String("note_off")) {
            const bool on = type == QLatin1String("note_on");
            const auto note = byte(event, "note");
            const auto velocity = on ? byte(event, "velocity") : std::optional<uint8_t>(0);
            if (!note || !velocity) continue;
            const QString name = QStringLiteral("%1 (%2)").arg(noteName(*note)).arg(*note);
            if (on && *velocity >= 1) {
                e.type = MidiEventType::noteOn;
                e.badge = QStringLiteral("ON");
                e.detail = name + QStringLiteral(" vel=%1").arg(*velocity);
                e.valueFraction = *velocity / 127.0;
            } else {
                e.type = MidiEventType::noteOff;
                e.badge = QStringLiteral("OFF");
                e.detail = name;
            }
        } else if (type == QLatin1String("pitch_bend")) {
            const auto value = integer(event, "value");
            if (!value) continue;
            e.type = MidiEventType::bend;
            e.badge = QStringLiteral("BEND");
            e.detail = QString::number(*value);
            e.valueFraction = double(*value) / 16383.0;
        } else {
            continue;
        }
        rows.push_back(std::move(e));
    }
    if (rows.empty()) return;
    entries_.insert(entries_.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    while (entries_.size() > kMaxRows) entries_.pop_back();
}

void MidiMonitorLog::clear() {
    entries_.clear();
    ccValues_.clear();
    lastActiveCC_.reset();
}

} // namespace zv
