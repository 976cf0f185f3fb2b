#pragma once
// The synth preset store: one JSON file per preset under <Documents>/Zelvar/Presets/<instrument
// type>/<sanitised name>.zvpreset. It reads every preset file when created, saves and deletes
// single presets, fills an empty store with the factory poly-synth presets, and gives the preset
// browser a filtered, sorted list and the set of all tags. Main thread only.
//
// Every file is remembered with the preset it holds, so two presets whose names sanitise alike
// get distinct files ("Piano_ish.zvpreset", "Piano_ish_2.zvpreset"), and a file that did not
// decode is never written over.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "models/SynthPreset.h"
#include "state/ObservableObject.h"

namespace zv {

class PresetManager : public ObservableObject {
    Q_OBJECT
public:
    // The base folder is <Documents>/Zelvar/Presets unless one is given. Creates it and loads.
    explicit PresetManager(std::optional<std::string> baseDir = std::nullopt,
                           QObject* parent = nullptr);

    Published<std::vector<SynthPreset>> presets{this};
    Published<std::string> searchQuery{this};
    Published<std::optional<std::string>> selectedTag{this};
    Published<bool> sortByDate{this, true};

    static std::string defaultBaseDir();
    const std::string& baseDir() const { return baseDir_; }

    // Rebuilds `presets` from the files; an empty result installs the factory presets.
    void loadAllPresets();
    // Writes the preset's file and puts it into `presets` (in place of an entry with its id).
    bool savePreset(const SynthPreset& preset);
    // Removes the preset's files and every entry with its id; false (nothing changed) when a
    // file exists and cannot be removed.
    bool deletePreset(const SynthPreset& preset);

    // `presets` filtered by the search text (name, tags, instrument type; case-insensitive) and
    // the selected tag (exact), newest first or by name (case-insensitive, current locale).
    std::vector<SynthPreset> filteredPresets() const;
    // Every distinct tag, in plain text order.
    std::vector<std::string> allTags() const;

    // The file that holds this preset, when the store has read or written one.
    std::optional<std::string> fileOf(const std::string& id) const;

    // Letters, marks and numbers are kept; every other character becomes "_"; "" → "preset".
    static std::string sanitizeFilename(const std::string& name);

    // --- Poly-synth presets (PresetManagerRiroDurev.cpp) -------------------------------------
    // The poly-synth parameter block element of each layout name.
    struct LayoutEntry {
        int element;
        const char* name;
    };
    static const std::vector<LayoutEntry>& riroDurevLayout();
    // The 20 factory presets, built once (new ids per run).
    static const std::vector<SynthPreset>& factoryRiroDurevPresets();
    // A new preset holding the layout elements of the block (those the block has).
    static SynthPreset captureRiroDurevPreset(const std::string& name,
                                              const std::vector<std::string>& tags,
                                              std::span<const float> params);
    // A copy of the block with the preset's values laid over it; elements beyond the block's end
    // are skipped.
    static std::vector<float> applyPresetToRiroDurevParams(const SynthPreset& preset,
                                                           std::span<const float> baseParams);

private:
    void installFactoryPresets();
    static void ensureDirectoryExists(const std::string& dir);
    std::string typeDir(const SynthPreset& preset) const;
    // The file a save of this preset writes: its own file when it has one for this name, else
    // the first of <stem>, <stem>_2, … that holds no other preset and no damaged file.
    std::string fileForSave(const SynthPreset& preset) const;
    bool freeFor(const std::string& path, const std::string& id) const;
    void remember(const std::string& id, const std::string& path);

    std::string baseDir_;
    // Files read or written, by preset id (a renamed preset keeps its earlier file).
    std::map<std::string, std::vector<std::string>> files_;
};

} // namespace zv
