#pragma once
// The MIDI-learn store: controller number -> parameter id, kept across runs in ~/.zelvar/midi.db
// (128 slots of u32 value + u32 active, little-endian; the zv_midi_db layout). Every operation
// runs on the serial queue "com.zelvar.midi-db" and the caller waits for it.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace zv {

class SerialQueue;

class ForthMidiDB {
public:
    static constexpr int kSlots = 128;
    static constexpr int kFileBytes = 1024;

    // The store file is ~/.zelvar/midi.db, computed once here.
    ForthMidiDB();
    // A store at another file (tests, tools).
    explicit ForthMidiDB(std::string filePath);
    ~ForthMidiDB();
    ForthMidiDB(const ForthMidiDB&) = delete;
    ForthMidiDB& operator=(const ForthMidiDB&) = delete;

    void open();
    void put(uint8_t cc, uint32_t paramId);
    // Same as put, but the caller does not wait: for the MIDI thread, which must not block on
    // file writes. Runs in order with every other operation.
    void putAsync(uint8_t cc, uint32_t paramId);
    void remove(uint8_t cc);  // `delete(cc:)`; delete is reserved in C++
    std::map<uint8_t, uint32_t> loadAll();
    void clearAll();
    void flush();
    void close();

    bool isOpen();
    // Slots whose active word is non-zero (a mapping to parameter 0 counts here, not in loadAll).
    int activeCount();
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    int countActive() const;
    void writeSlot(int slot);
    void syncToDisk();
    void putInline(uint8_t cc, uint32_t paramId);

    SerialQueue& dbQueue;
    std::array<uint8_t, kFileBytes> buf{};
    int32_t fd = -1;
    bool dirty = false;
    bool opened = false;
    std::string path_;
    std::string folder_;
};

} // namespace zv
