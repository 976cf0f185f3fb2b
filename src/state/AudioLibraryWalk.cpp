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
    Walker(ForthDecodeEngine* decoder, const AudioLibraryWalk::Options& options)
        : decoder_(decoder), options_(options)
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
                flush(); // items keep the order in which the folder lists them
                folder(child, false);
            } else if (isFile && options_.mode == AudioLibraryWalk::Mode::files &&
                       AudioLibraryWalk::isAudioFileName(name) && !(options_.known && options_.known->contains(child))) {
                pending_.push_back({child, name, category});
                if (pending_.size() >= kProbeBatch) flush();
            }
        }
        flush();
    }

    AudioLibraryWalk::Result result;

private:
    bool stopped() const { return options_.cancelled && options_.cancelled->load(std::memory_order_relaxed); }

    struct Pending {
        std::string path, name, category;
    };

    // Probes the files waiting in one turn of the decoder and appends their items.
    void flush()
    {
        if (pending_.empty()) return;
        std::vector<std::string> paths;
        paths.reserve(pending_.size());
        for (const auto& p : pending_) paths.push_back(p.path);
        const std::vector<AudioLibraryWalk::FileMeta> metas = AudioLibraryWalk::probe(paths, decoder_);
        for (size_t i = 0; i < pending_.size(); ++i) {
            const Pending& p = pending_[i];
            AudioLibraryItem it;
            it.id = AudioLibraryWalk::itemId("scan-", p.path);
            it.name = AudioLibraryWalk::displayName(p.name);
            it.file = p.name;
            it.category = p.category;
            it.producer = "Library";
            it.description = metas[i].description;
            it.tags = {AudioLibraryWalk::lowerExtension(p.name)};
            it.durationSeconds = metas[i].duration;
            it.fullPath = p.path;
            result.items.push_back(std::move(it));
        }
        pending_.clear();
    }

    // Files probed per turn of the decoder: few enough that a file the user opens meanwhile
    // waits only briefly behind them.
    static constexpr size_t kProbeBatch = 64;

    ForthDecodeEngine* decoder_;
    AudioLibraryWalk::Options options_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    std::vector<Pending> pending_;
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
    return probe(std::vector<std::string>{path}, decoder).front();
}

std::vector<AudioLibraryWalk::FileMeta> AudioLibraryWalk::probe(const std::vector<std::string>& paths,
                                                                ForthDecodeEngine* decoder)
{
    std::vector<FileMeta> metas(paths.size());
    std::vector<std::string> readable;
    std::vector<size_t> at;
    for (size_t i = 0; i < paths.size(); ++i) {
        metas[i].description = upper(lowerExtension(lastComponent(paths[i])));
        // Only regular files are opened: a pipe or device with an audio name would block the reader.
        struct stat st {};
        if (decoder && ::stat(paths[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            readable.push_back(paths[i]);
            at.push_back(i);
        }
    }
    if (readable.empty()) return metas;
    const auto facts = decoder->probe(readable);
    for (size_t k = 0; k < facts.size(); ++k) {
        if (!facts[k]) continue;
        FileMeta& meta = metas[at[k]];
        meta.sampleRate = facts[k]->sampleRate;
        meta.channels = facts[k]->channels;
        meta.duration = meta.sampleRate > 0 ? static_cast<double>(facts[k]->frames) / meta.sampleRate : 0.0;
        meta.description = std::to_string(static_cast<int64_t>(std::trunc(meta.sampleRate))) + "Hz " +
                           std::to_string(meta.channels) + "ch " + meta.description;
    }
    return metas;
}

AudioLibraryWalk::Result AudioLibraryWalk::walk(const std::string& root, ForthDecodeEngine* decoder,
                                                const Options& options)
{
    Walker w(decoder, options);
    w.folder(root, true);
    return std::move(w.result);
}

} // namespace zv
