#include "state/AudioLibraryWalk.h"

#include <QString>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bridge/files/ForthDecodeEngine.h"
#include "platform/Log.h"

namespace zv {

namespace {

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

void skipping(const std::string& path, int err)
{
    log::line("[AudioFileScanner] Skipping " + path + ": " + std::strerror(err));
}

std::string join(const std::string& dir, const std::string& name)
{
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string lastComponent(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

class Walker {
public:
    Walker(ForthDecodeEngine* decoder, AudioLibraryWalk::Mode mode, const std::atomic<bool>* cancelled)
        : decoder_(decoder), mode_(mode), cancelled_(cancelled)
    {
    }

    void folder(const std::string& path, bool isRoot)
    {
        if (stopped()) return;
        // O_NOFOLLOW is not used: a link to a folder is entered, but each real folder only once.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // A missing root yields nothing, quietly; anything else is worth a line.
            if (!(isRoot && (errno == ENOENT || errno == ENOTDIR))) skipping(path, errno);
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !visited_.insert({st.st_dev, st.st_ino}).second) {
            ::close(fd);
            return;
        }
        DIR* d = ::fdopendir(fd);
        if (!d) {
            skipping(path, errno);
            ::close(fd);
            return;
        }
        result.folders.push_back(path);
        // Names first, so the folder is closed before descending (deep trees hold no handles).
        std::vector<std::pair<std::string, unsigned char>> entries;
        errno = 0;
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue; // hidden entries, "." and ".."
            entries.emplace_back(e->d_name, e->d_type);
        }
        if (errno != 0) skipping(path, errno);
        ::closedir(d);

        const std::string category = lastComponent(path);
        for (const auto& [name, type] : entries) {
            if (stopped()) return;
            const std::string child = join(path, name);
            bool isDir = type == DT_DIR;
            bool isFile = type == DT_REG;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat cs {};
                if (::stat(child.c_str(), &cs) != 0) {
                    skipping(child, errno);
                    continue;
                }
                isDir = S_ISDIR(cs.st_mode);
                isFile = S_ISREG(cs.st_mode);
            }
            if (isDir) {
                folder(child, false);
            } else if (isFile && mode_ == AudioLibraryWalk::Mode::files &&
                       AudioLibraryWalk::isAudioFileName(name)) {
                result.items.push_back(item(child, name, category));
            }
        }
    }

    AudioLibraryWalk::Result result;

private:
    bool stopped() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }

    AudioLibraryItem item(const std::string& path, const std::string& name, const std::string& category)
    {
        const AudioLibraryWalk::FileMeta meta = AudioLibraryWalk::probe(path, decoder_);
        AudioLibraryItem it;
        it.id = AudioLibraryWalk::itemId("scan-", path);
        it.name = AudioLibraryWalk::displayName(name);
        it.file = name;
        it.category = category;
        it.producer = "Library";
        it.description = meta.description;
        it.tags = {AudioLibraryWalk::lowerExtension(name)};
        it.durationSeconds = meta.duration;
        it.fullPath = path;
        return it;
    }

    ForthDecodeEngine* decoder_;
    AudioLibraryWalk::Mode mode_;
    const std::atomic<bool>* cancelled_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

} // namespace

const std::vector<std::string>& AudioLibraryWalk::audioExtensions()
{
    static const std::vector<std::string> list{"wav", "mp3", "aiff", "aif", "flac",
                                               "m4a", "ogg", "aac", "caf", "opus"};
    return list;
}

std::string AudioLibraryWalk::lowerExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return {};
    return lowerAscii(fileName.substr(dot + 1));
}

bool AudioLibraryWalk::isAudioFileName(const std::string& fileName)
{
    const std::string ext = lowerExtension(fileName);
    if (ext.empty() || ext.size() > 4) return false;
    for (const auto& e : audioExtensions())
        if (e == ext) return true;
    return false;
}

std::string AudioLibraryWalk::displayName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    QString stem = QString::fromStdString(dot == std::string::npos ? fileName : fileName.substr(0, dot));
    stem.replace(QLatin1Char('_'), QLatin1Char(' '));
    stem.replace(QLatin1Char('-'), QLatin1Char(' '));
    QString out;
    out.reserve(stem.size());
    bool wordStart = true;
    for (const QChar c : stem) {
        const bool separator = c == QLatin1Char(' ') || c == QLatin1Char('\t') ||
                               c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (separator) {
            out += c;
            wordStart = true;
        } else {
            out += wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        }
    }
    return out.toStdString();
}

std::string AudioLibraryWalk::itemId(const std::string& prefix, const std::string& path)
{
    return prefix + std::to_string(static_cast<int64_t>(std::hash<std::string>{}(path)));
}

AudioLibraryWalk::FileMeta AudioLibraryWalk::probe(const std::string& path, ForthDecodeEngine* decoder)
{
    FileMeta meta;
    const std::string ext = upper(lowerExtension(lastComponent(path)));
    meta.description = ext;
    // Only regular files are opened: a pipe or device with an audio name would block the reader.
    struct stat st {};
    if (!decoder || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return meta;
    const auto facts = decoder->probe(path);
    if (!facts) return meta;
    meta.sampleRate = facts->sampleRate;
    meta.channels = facts->channels;
    meta.duration = meta.sampleRate > 0 ? static_cast<double>(facts->frames) / meta.sampleRate : 0.0;
    meta.description = std::to_string(static_cast<int64_t>(std::trunc(meta.sampleRate))) + "Hz " +
                       std::to_string(meta.channels) + "ch " + ext;
    return meta;
}

AudioLibraryWalk::Result AudioLibraryWalk::walk(const std::string& root, ForthDecodeEngine* decoder,
                                                Mode mode, const std::atomic<bool>* cancelled)
{
    Walker w(decoder, mode, cancelled);
    w.folder(root, true);
    return std::move(w.result);
}

} // namespace zv
