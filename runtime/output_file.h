// The files the game writes (traces, recordings, screenshots, the contact
// sheet): which file a path names, pictures replaced whole and only where a
// file may be replaced, and streams that never block on a pipe no one reads
// and report the first failed write with its cause.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vl {

// The file a path names: its device and inode when it exists, so that two
// spellings of one file (`in.txt`, `./in.txt`, a link to it) compare equal;
// otherwise the absolute path with links and dot segments resolved.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool character_device = false;  // a terminal, /dev/null: takes any number of writers
    std::string resolved;  // when it does not exist
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity file_identity(const std::string& path);

// How bytes reach a file descriptor: ::write, or a stand-in in tests (a full
// disk). Returns the bytes written, or -1 with errno set.
using WriteBytes = ssize_t (*)(int fd, const void* data, std::size_t size);

// Empty when `path` can be written whole by replace_file: it does not exist
// yet, or it is a regular file (a link to one counts as the file) that may be
// written. Otherwise "PATH: cannot write: WHY".
std::string check_replaceable(const std::string& path);

// Writes `bytes` as the whole file: into a fresh file of a name no other
// file has, in the same folder, renamed over the target once complete, so a
// reader sees the old file or the new one, never half of either, and the
// target keeps its permissions (through a link, the file linked to is
// replaced and the link stays). A target that check_replaceable refuses is
// left alone. On failure returns false with "PATH: cannot write: WHY".
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                  WriteBytes write = nullptr);

// A file written as it goes, line by line: a regular file (emptied first), a
// pipe some program reads, or a character device (a terminal, /dev/null).
// A pipe with no reader is refused at once instead of waiting for one.
// Writes are buffered until flush(); the first failed write is kept, with
// its cause, and every later one fails too.
class OutputStream {
public:
    // `what` names the file in errors: "PATH: cannot write WHAT: WHY".
    static std::variant<OutputStream, std::string> open(const std::string& path, std::string_view what,
                                                        WriteBytes write = nullptr);
    OutputStream(OutputStream&& o) noexcept;
    OutputStream& operator=(OutputStream&& o) noexcept;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    ~OutputStream();

    void put(std::string_view text) {
        if (error_.empty()) buffer_.append(text);
    }
    // Writes out what was put; false (and error()) on the first failure.
    bool flush();
    // Flushes and closes; false when anything failed.
    bool close();
    bool failed() const { return !error_.empty(); }
    // "PATH: cannot write WHAT: WHY", or empty.
    const std::string& error() const { return error_; }

private:
    OutputStream(int fd, std::string path, std::string_view what, WriteBytes write);
    void fail(int errno_value);

    int fd_ = -1;
    std::string path_, what_;
    WriteBytes write_;
    std::string buffer_;
    std::string error_;
};

}  // namespace vl
