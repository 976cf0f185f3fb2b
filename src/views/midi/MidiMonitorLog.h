#pragma once
// What the MIDI monitor shows, kept apart from its widgets: the log of incoming events (newest
// batch first, at most 200 rows), the last value of every controller seen and the controller
// touched last. Batches are the event dictionaries the engine poll publishes.
#include <QColor>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace zv {

enum class MidiEventType { cc, noteOn, noteOff, bend };

struct MidiLogEntry {
    QUuid id;
    MidiEventType type = MidiEventType::cc;
    int64_t channel = 1;
    QString badge;
    QString detail;
    std::optional<double> valueFraction;
    std::optional<uint8_t> ccNumber;
    QString timestamp;

    QColor badgeColor() const;
};

class MidiMonitorLog {
public:
    static constexpr std::size_t kMaxRows = 200;

    // Turns one batch into rows (all stamped `timestamp`) put above the older rows; malformed
    // events are skipped, the rest of the batch still counts.
    void processEvents(const std::vector<QVariantMap>& batch, const QString& timestamp);
    void clear();

    const std::deque<MidiLogEntry>& entries() const { return entries_; }
    const std::map<uint8_t, uint8_t>& ccValues() const { return ccValues_; }
    std::optional<uint8_t> lastActiveCC() const { return lastActiveCC_; }

    // "C4" for 60, "C-1" for 0.
    static QString noteName(int64_t note);
    // The time of processing as rows show it ("HH:mm:ss.zzz").
    static QString now();

private:
    std::deque<MidiLogEntry> entries_;
    std::map<uint8_t, uint8_t> ccValues_;
    std::optional<uint8_t> lastActiveCC_;
};

} // namespace zv
