// Output files over POSIX calls: identities by stat, whole-file replacement
// through an exclusively created neighbour, and streams opened without
// blocking.
#include "runtime/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace vl {

namespace {

namespace fs = std::filesystem;

ssize_t posix_write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

// Every byte, however the kernel splits the write; errno of the failure otherwise.
bool write_all(int fd, const char* data, std::size_t size, WriteBytes write, int& errno_value) {
    while (size > 0) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next turn offers the
        // remaining 6. An interrupted call took nothing and is simply repeated.
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands for it; going round again could
            // loop for ever.
            errno_value = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// What a file that is not a regular one is, for the error.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a named pipe";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISBLK(mode)) return "it is a block device";
    if (S_ISCHR(mode)) return "it is a character device";
    return "it is not a regular file";
}

// The file a write to `path` lands in: through a link, the file linked to.
std::string target_of(const std::string& path) {
    struct stat st{};
    // lstat looks at the link itself where stat would follow it. The target matters because a
    // rename onto a link would replace the link and leave the linked file as it was.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : resolved.string();
}

}  // namespace

// An existing file is known by device and inode, so different spellings, links and hard links to
// it give the same identity. A file that does not exist yet has neither and is known by its
// absolute, normalised path.
FileIdentity file_identity(const std::string& path) {
    FileIdentity id;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.character_device = S_ISCHR(st.st_mode);
        return id;
    }
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (!ec) p = fs::weakly_canonical(p, ec);
    id.resolved = ec ? path : p.lexically_normal().string();
    return id;
}

// Returns an empty string if the file can be replaced, else the error, which names the path as the
// caller gave it even when a link led elsewhere.
std::string check_replaceable(const std::string& path) {
    const std::string target = target_of(path);
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return path + ": cannot write: " + kind_of(st.st_mode) + ", not a regular file";
        if (::access(target.c_str(), W_OK) != 0) return path + ": cannot write: " + std::strerror(errno);
        // Replacing the file means writing beside it.
    } else if (errno != ENOENT) {
        return path + ": cannot write: " + std::strerror(errno);
    }
    fs::path folder = fs::path(target).parent_path();
    // A bare name such as "out.png" has an empty parent, which access() would refuse.
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return path + ": cannot write: " + std::strerror(errno);
    return {};
}

// Writes a temporary file and renames it over the target, so a reader sees the old content or the
// new, never a half-written file. The temporary lies in the target's own folder because rename
// does not work across file systems.
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                  WriteBytes write) {
    if (!write) write = posix_write;
    if (error = check_replaceable(path); !error.empty()) return false;
    const std::string target = target_of(path);
    const auto failed = [&](int errno_value) {
        error = path + ": cannot write: " + std::strerror(errno_value);
        return false;
    };
    struct stat st{};
    const bool replacing = ::stat(target.c_str(), &st) == 0;

    // A neighbour no other file has: created exclusively, so an unrelated file
    // that happens to carry such a name is never touched.
    const fs::path t(target);
    const std::string stem = (t.parent_path() / ("." + t.filename().string())).string();
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
        tmp = stem + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A taken name moves on to the next attempt; any other failure would meet each further
        // name too, so it ends the search.
        if (fd < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd < 0) return failed(EEXIST);
    int errno_value = 0;
    // The mode given to open is cut by the umask, so the old file's permissions are set
    // explicitly; 07777 drops the file-type bits. A new file keeps what the umask left.
    bool ok = !replacing || ::fchmod(fd, st.st_mode & 07777) == 0;
    if (!ok) errno_value = errno;
    ok = ok && write_all(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size(), write, errno_value);
    // The descriptor is closed even after a failure. Close can itself report a delayed write
    // error, which must stop the rename, but it does not replace an earlier error.
    if (::close(fd) != 0 && ok) {
        errno_value = errno;
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        errno_value = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return failed(errno_value);
    }
    return true;
}

std::variant<OutputStream, std::string> OutputStream::open(const std::string& path, std::string_view what,
                                                          WriteBytes write) {
    const std::string prefix = path + ": cannot write " + std::string(what) + ": ";
    // Without O_NONBLOCK, opening a pipe no one reads waits for a reader for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int e = errno;
        struct stat st{};
        // ENXIO has other causes than a pipe with no reader, so the file's type is checked before
        // saying so.
        if (e == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            return prefix + "no program reads this pipe";
        return prefix + std::strerror(e);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        const std::string why = kind_of(st.st_mode);
        ::close(fd);
        return prefix + why;
    }
    // From here on a pipe waits for its reader, as any output does.
    const int flags = ::fcntl(fd, F_GETFL);
    // With O_NONBLOCK left on, a full pipe would make write fail with EAGAIN, which write_all
    // treats as an error.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int e = errno;
        ::close(fd);
        return prefix + std::strerror(e);
    }
    return OutputStream(fd, path, what, write ? write : posix_write);
}

OutputStream::OutputStream(int fd, std::string path, std::string_view what, WriteBytes write)
    : fd_(fd), path_(std::move(path)), what_(what), write_(write) {}

// The source is left with -1, so only one of the two objects closes the descriptor.
OutputStream::OutputStream(OutputStream&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      path_(std::move(o.path_)),
      what_(std::move(o.what_)),
      write_(o.write_),
      buffer_(std::move(o.buffer_)),
      error_(std::move(o.error_)) {}

OutputStream& OutputStream::operator=(OutputStream&& o) noexcept {
    if (this != &o) {
        // Bytes still in this stream's buffer are dropped, not written; call close() first to keep
        // them.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        path_ = std::move(o.path_);
        what_ = std::move(o.what_);
        write_ = o.write_;
        buffer_ = std::move(o.buffer_);
        error_ = std::move(o.error_);
    }
    return *this;
}

// Does not flush: only close() or flush() writes the buffer and reports whether that worked.
OutputStream::~OutputStream() {
    if (fd_ >= 0) ::close(fd_);
}

// The first error stays, and it is final: every later flush() returns false at once.
void OutputStream::fail(int errno_value) {
    if (error_.empty()) error_ = path_ + ": cannot write " + what_ + ": " + std::strerror(errno_value);
    buffer_.clear();
}

bool OutputStream::flush() {
    if (!error_.empty()) return false;
    // The stream was closed or moved from.
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    int errno_value = 0;
    if (!write_all(fd_, buffer_.data(), buffer_.size(), write_, errno_value)) {
        fail(errno_value);
        return false;
    }
    buffer_.clear();
    return true;
}

bool OutputStream::close() {
    // A second close() does no work and repeats whether the stream ended without an error.
    if (fd_ < 0) return error_.empty();
    bool ok = flush();
    // fd_ becomes -1 before the call's result is known, so the destructor cannot close the same
    // number again.
    if (::close(std::exchange(fd_, -1)) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    return ok;
}

}  // namespace vl
