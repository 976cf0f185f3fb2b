#pragma once
// Makes one file impossible to remove (or rename) for the life of the object, so tests can see
// what a failed deletion does: as root the file gets the immutable attribute (where the file
// system has it), otherwise its folder is made read-only. valid() is false where neither works.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::test {

class Undeletable {
public:
    explicit Undeletable(const QString& file) : file_(QFile::encodeName(file))
    {
        if (::geteuid() == 0) {
            valid_ = setImmutable(true);
        } else {
            folder_ = QFile::encodeName(file.left(file.lastIndexOf('/')));
            struct stat st {};
            if (::stat(folder_.constData(), &st) == 0) {
                mode_ = st.st_mode & 07777;
                valid_ = ::chmod(folder_.constData(), 0555) == 0;
            }
        }
    }
    ~Undeletable()
    {
        if (!valid_) return;
        if (folder_.isEmpty()) setImmutable(false);
        else ::chmod(folder_.constData(), mode_);
    }
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;

    bool valid() const { return valid_; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(file_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QByteArray file_;
    QByteArray folder_;
    mode_t mode_ = 0755;
    bool valid_ = false;
};

} // namespace zv::test
