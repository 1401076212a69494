/*
 * Reads whole files and replaces them through a temporary file, with helpers that set bad files
 * aside and create folders. Failed system calls come back to the caller as text. That text is made
 * from errno, so it is built before any cleanup call that could change errno.
 */
#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiltaro {

namespace {

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor on every return path; -1 means there is nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

std::string parentDirectory(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

FileRead readWholeFile(const std::string& path) {
    FileRead r;
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        // A missing file gets its own status and no error text, so callers can treat it as a
        // normal first start.
        r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        if (r.status == ReadStatus::Failed) r.error = systemError("cannot open", path);
        return r;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = ReadStatus::Failed;
            r.error = systemError("cannot read", path);
            return r;
        }
        if (n == 0) break;
        r.contents.append(buf, static_cast<size_t>(n));
    }
    r.status = ReadStatus::Ok;
    return r;
}

std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

std::string replaceFileAtomically(const std::string& path, const std::string& contents,
                                  mode_t mode) {
    const std::string tmp = temporaryPathFor(path);
    Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode)};
    if (f.fd < 0) return systemError("cannot create", tmp);
    // The umask may have narrowed the mode, and a stale temporary file keeps its old one.
    if (::fchmod(f.fd, mode) != 0) return systemError("cannot set mode of", tmp);
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(f.fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = systemError("cannot write", tmp);
            ::unlink(tmp.c_str());
            return err;
        }
        // write() may take fewer bytes than asked: if it takes 4096 of 10000, the next pass sends
        // the remaining 5904 from offset 4096.
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(f.fd) != 0) {
        std::string err = systemError("cannot flush", tmp);
        ::unlink(tmp.c_str());
        return err;
    }
    // release() gives up ownership first, so the destructor does not close the same descriptor
    // again and a close error can still be reported.
    if (::close(f.release()) != 0) {
        std::string err = systemError("cannot close", tmp);
        ::unlink(tmp.c_str());
        return err;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = systemError("cannot replace", path);
        ::unlink(tmp.c_str());
        return err;
    }
    const std::string dir = parentDirectory(path);
    Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // The rename is itself a change to the directory and needs its own flush. On an error here
    // path already holds the new contents.
    if (d.fd < 0 || ::fsync(d.fd) != 0) return systemError("cannot flush directory", dir);
    return {};
}

std::string moveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + utcStamp();
    std::string target = base;
    // Two moves of one path within the same second share a stamp, so the second gets the suffix
    // -1, the next -2.
    for (int n = 1; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = systemError("cannot move aside", path);
        return {};
    }
    return target;
}

std::string makeDirectories(const std::string& dir, mode_t mode) {
    std::error_code ec;
    std::filesystem::path p(dir);
    std::filesystem::path built;
    for (const auto& part : p) {
        // For a/b/c this tries a, a/b and a/b/c in turn; existing folders are skipped and keep
        // their mode.
        built /= part;
        if (std::filesystem::is_directory(built, ec)) continue;
        // EEXIST can mean that another process made the folder meanwhile or that a plain file is
        // in the way; the next check tells them apart.
        if (::mkdir(built.c_str(), mode) != 0 && errno != EEXIST)
            return systemError("cannot create directory", built.string());
        if (!std::filesystem::is_directory(built, ec)) return "not a directory: " + built.string();
    }
    return {};
}

}  // namespace tiltaro
