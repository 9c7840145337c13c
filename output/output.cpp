// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "output/streams.h"

namespace output {

namespace {

// The names this command claimed and has not kept yet.
std::vector<std::pair<std::string, Slot*>> claims;

// 65536 bytes: write() flushes a file or device once its pending text reaches this size, while a
// stream's text is not bounded by it.
constexpr std::size_t buffer_size = 1 << 16;

// stat follows links, so a link to a regular file counts; unlink on such a name then removes the
// link, not the file behind it.
bool is_regular(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Read once: umask can only be read by setting it, which would race with
// files being made on other threads.
mode_t creation_mode()
{
    // With a umask of 022 this gives 0666 & ~022 = 0644.
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

std::string cannot(const char* what, const std::string& target, int error)
{
    return std::string("can't ") + what + " " + display_name(target) + ": " + std::strerror(error);
}

// A short name beside the target, so that a target of any valid length has
// a temporary that is valid too.
bool make_temporary(File& f, std::string& failure)
{
    // The temporary must share the target's directory, since rename can't cross file systems:
    // "out/a.s19" gives "out/.asm6801.XXXXXX", and "a.s19" gives ".asm6801.XXXXXX" in the current
    // directory.
    const std::size_t slash = f.target.rfind('/');
    std::string name = (slash == std::string::npos ? std::string() : f.target.substr(0, slash + 1)) + ".asm6801.XXXXXX";
    SignalsHeld held;
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        failure = cannot("create", f.target, errno);
        return false;
    }
    f.slot = remember(name, Removal::file);
    if (f.slot == nullptr) {
        // The message is built first, because unlink and close may change errno.
        failure = cannot("create", f.target, errno);
        unlink(name.c_str());
        close(fd);
        return false;
    }
    // mkstemp makes the file with mode 0600, and rename keeps the mode, so the output's ordinary
    // permissions are set here.
    fchmod(fd, creation_mode());
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    f.fd = fd;
    f.temporary = std::move(name);
    return true;
}

// After a first error the bytes are dropped unwritten, but pending is still cleared, so a failed
// output doesn't grow in memory and error keeps the first cause.
void flush(File& f)
{
    if (f.error == 0 && !write_all(f.fd, f.pending))
        f.error = errno;
    f.pending.clear();
}

// Every byte written and the descriptor closed; a stream waits for commit.
bool finish(File& f, std::string& failure)
{
    if (f.kind == Kind::stream)
        return true;
    flush(f);
    // close may be the first call to report a failed write, so its result counts unless an earlier
    // error is already held.
    if (close(f.fd) != 0 && f.error == 0)
        f.error = errno;
    // Set even on failure, so that the destructor doesn't close the number a second time.
    f.fd = -1;
    if (f.error != 0) {
        failure = cannot("write", f.target, f.error);
        return false;
    }
    return true;
}

// Matches the name exactly as it was claimed; a stream or device has no claim and is passed over.
void keep(const std::string& target)
{
    const auto c = std::find_if(claims.begin(), claims.end(), [&](const auto& c) { return c.first == target; });
    if (c == claims.end())
        return;
    forget(c->second);
    claims.erase(c);
}

}  // namespace

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // Cleared so that a write returning 0 can be told from one that set errno; the former is
        // reported as EIO.
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (errno == 0)
                errno = EIO;
            return false;
        }
        // A short write goes round again with the rest: if 4 of 10 bytes were taken, the next call
        // offers 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string display_name(const std::string& target) { return target == "-" ? "standard output" : target; }

// A device that is a standard stream (/dev/null, a terminal) is written in
// place like any device, and may take several outputs.
int stream_of(const std::string& target)
{
    if (target == "-")
        return STDOUT_FILENO;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0 || S_ISCHR(st.st_mode))
        return -1;
    // Standard input too: /dev/stdin is a name of the file it reads.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        // Device and inode identify the file whatever name reached it; standard output is tried
        // first, so it wins when two streams share a file.
        struct stat s {};
        if (fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino)
            return fd;
    }
    return -1;
}

bool in_place(const std::string& target)
{
    struct stat st {};
    return stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool shared(const std::string& target) { return stream_of(target) < 0 && in_place(target); }

bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
           S_ISREG(sa.st_mode);
}

void claim(std::span<const std::string> targets)
{
    // Whatever can run out is done before the first name is registered.
    std::vector<std::pair<std::string, Slot*>> claimed;
    for (const std::string& target : targets)
        if (!target.empty() && stream_of(target) < 0 && !in_place(target))
            claimed.emplace_back(target, nullptr);
    // Reserved here so that push_back below doesn't have to allocate while the signals are held.
    claims.reserve(claims.size() + claimed.size());
    // All at once: a signal removes every old output of this command or none.
    SignalsHeld held;
    for (auto& c : claimed)
        if ((c.second = remember(c.first, Removal::output)) != nullptr)
            claims.push_back(std::move(c));
}

File::~File()
{
    // A stream's descriptor belongs to the process and stays open.
    if (fd >= 0 && kind != Kind::stream)
        close(fd);
    if (slot != nullptr) {
        SignalsHeld held;
        // Removed before it is forgotten: in the other order, a handler on another thread could
        // end the run between the two and leave the file behind.
        unlink(temporary.c_str());
        forget(slot);
    }
}

bool open(File& f, const std::string& target, std::string& failure)
{
    f.target = target;
    const int stream = stream_of(target);
    struct stat st {};
    // Checked before anything is opened, for "-" as well; a name that doesn't exist fails stat and
    // goes on to get a temporary.
    if ((stream >= 0 ? fstat(stream, &st) : stat(target.c_str(), &st)) == 0 && is_held_stream(st)) {
        failure = cannot("write", target, EBADF);
        return false;
    }
    if (stream >= 0) {
        f.kind = Kind::stream;
        f.fd = stream;
        return true;
    }
    if (in_place(target)) {
        f.kind = Kind::device;
        // No O_CREAT, as in_place has just found the target; O_NOCTTY keeps a terminal from
        // becoming the controlling one.
        f.fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (f.fd < 0) {
            failure = cannot("write", target, errno);
            return false;
        }
        return true;
    }
    f.kind = Kind::file;
    return make_temporary(f, failure);
}

void write(File& f, std::string_view bytes)
{
    // Bytes after an error, or for an output that isn't open, are discarded.
    if (f.error != 0 || f.fd < 0)
        return;
    f.pending.append(bytes);
    if (f.kind != Kind::stream && f.pending.size() >= buffer_size)
        flush(f);
}

bool commit(std::span<File* const> files, std::string& failure)
{
    // Every file and device is finished before any old output is touched, so a full disk shows up
    // here and not halfway through the renames.
    for (File* f : files)
        if (!finish(*f, failure))
            return false;
    {
        SignalsHeld held;
        // This covers every claim, including names that are not among files.
        for (const auto& c : claims)
            if (is_regular(c.first))
                unlink(c.first.c_str());
        for (File* f : files) {
            if (f->kind != Kind::file)
                continue;
            if (rename(f->temporary.c_str(), f->target.c_str()) != 0) {
                failure = cannot("write", f->target, errno);
                return false;
            }
            forget(f->slot);
            // The temporary's name is gone after the rename; a null slot tells the destructor
            // there is nothing to unlink.
            f->slot = nullptr;
        }
    }
    // Text sent to a stream can't be taken back, so it waits until the renames have succeeded.
    for (File* f : files)
        if (f->kind == Kind::stream && !write_all(f->fd, f->pending)) {
            failure = cannot("write", f->target, errno);
            return false;
        }
    for (File* f : files)
        keep(f->target);
    return true;
}

}  // namespace output
