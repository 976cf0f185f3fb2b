#pragma once
// The latest MIDI event batches the engine poll published, each with the epoch it was published
// under (oldest first), holding at least the last kEvents events. EngineState announces changes
// once per turn of the event loop, so a view that sees the epoch move by more than one reads the
// batches it did not see here. Lives as a child object of the state it belongs to.
#include <QObject>
#include <QVariantMap>

#include <cstdint>
#include <utility>
#include <vector>

namespace zv {

class EngineState;

class MidiEventHistory : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kEvents = 200;
    using Batch = std::vector<QVariantMap>;

    // The history of a state (made on first use), or none when nothing was recorded yet.
    static MidiEventHistory& of(EngineState& state);
    static const MidiEventHistory* find(const EngineState& state);

    void record(int64_t epoch, const Batch& batch);
    // The batches published after `after`, up to and including `upTo`, oldest first; empty when
    // the history does not hold batch `upTo`.
    std::vector<Batch> between(int64_t after, int64_t upTo) const;

private:
    explicit MidiEventHistory(QObject* parent) : QObject(parent) {}

    std::vector<std::pair<int64_t, Batch>> batches_;
};

} // namespace zv
