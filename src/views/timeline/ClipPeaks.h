#pragma once
// Minimum and maximum of the audio files that timeline clips play, one pair per block of
// kFramesPerBlock frames (all channels folded), read in the background block by block and kept
// per path for as long as the view lives. A file that cannot be read is remembered as such.
#include <QObject>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class ClipPeaks : public QObject {
    Q_OBJECT
public:
    static constexpr int kFramesPerBlock = 256;

    struct File {
        std::vector<float> min, max; // one entry per block
        int sampleRate = 0;
        int64_t frames = 0;
    };

    explicit ClipPeaks(QObject* parent = nullptr) : QObject(parent) {}
    ~ClipPeaks() override;

    // The file's peaks once read; until then (and for a file that could not be read) none, and
    // the first ask starts reading it.
    const File* file(const std::string& path);

    // Reads the file's peaks (any thread); none when it cannot be read or the read is cancelled.
    static std::optional<File> read(const std::string& path, const std::atomic<bool>& cancelled);

    // The min/max of `bins` equal parts of the file's frames [first, last) (48 kHz timeline
    // frames are mapped to the file's own rate); empty when the range holds no block.
    static void bins(const File& f, double first, double last, int bins, std::vector<std::pair<float, float>>& out);

signals:
    // A file's peaks arrived (or it proved unreadable).
    void ready();

private:
    std::map<std::string, std::optional<std::shared_ptr<const File>>> files_; // nullopt while reading
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace zv
