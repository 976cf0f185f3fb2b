#pragma once
// Finding the audio files below a folder and describing each from its header, for the library
// scanner. Runs on the scanner's queue; touches no scanner state.
//
// The walk goes depth first in the order the file system lists entries, skips hidden entries,
// follows links to folders but enters every real folder once (links that loop end there), and
// prints "[AudioFileScanner] Skipping <path>: <reason>" for an entry it cannot examine. Only
// regular files (or links to them) whose extension is an audio extension become items.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "state/AudioLibraryItem.h"

namespace zv {

class ForthDecodeEngine;

class AudioLibraryWalk {
public:
    struct FileMeta {
        double duration = 0;    // seconds
        double sampleRate = 0;  // Hz
        int64_t channels = 0;
        std::string description;
    };
    struct Result {
        std::vector<AudioLibraryItem> items;
        std::vector<std::string> folders; // every folder entered, the root first
    };

    // Lower-case extensions that mark an audio file.
    static const std::vector<std::string>& audioExtensions();
    static bool isAudioFileName(const std::string& fileName);
    // The lower-case text after the last dot ("" when none).
    static std::string lowerExtension(const std::string& fileName);
    // "my_kick-01.WAV" → "My Kick 01".
    static std::string displayName(const std::string& fileName);
    // "scan-" / "recent-" plus the decimal of a signed 64-bit hash of the path.
    static std::string itemId(const std::string& prefix, const std::string& path);

    // Rate, channels and length from the file's header (never by decoding it); a file that is
    // not a regular file or that the decoder cannot open gets zeros and its upper-case extension.
    static FileMeta probe(const std::string& path, ForthDecodeEngine* decoder);
    static std::vector<FileMeta> probe(const std::vector<std::string>& paths, ForthDecodeEngine* decoder);

    enum class Mode {
        files,       // items for every audio file, and the folders
        foldersOnly, // the folders alone (for the watch)
    };
    struct Options {
        Mode mode = Mode::files;
        // Stops the walk early, with what it has, once set.
        const std::atomic<bool>* cancelled = nullptr;
        // Paths already listed: passed over without being probed (a rescan of a changed folder
        // reads only the headers of files that are new).
        const std::unordered_set<std::string>* known = nullptr;
    };
    static Result walk(const std::string& root, ForthDecodeEngine* decoder, const Options& options);
    static Result walk(const std::string& root, ForthDecodeEngine* decoder) { return walk(root, decoder, Options{}); }
};

} // namespace zv
