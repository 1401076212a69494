/*
 * Loads the service's key pair from a file holding only the secret, deriving the public half, or
 * creates such a file. Both functions return an empty text on success.
 */
#include "ServiceKey.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiltaro::rooms {

std::string loadServiceKey(const std::string& path, wire::secure::KeyPair& key) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "cannot read the key file " + path + ": " + std::strerror(errno);
    // Any group or other permission bit is enough to refuse: 0640 fails, 0600 passes.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return "the key file " + path + " is open to others; chmod 600 it";
    std::ifstream in(path);
    std::string text;
    // Only the first line counts; a trailing carriage return or space would otherwise spoil the
    // parse.
    std::getline(in, text);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    auto secret = wire::secure::parseKey(text);
    if (!secret) return "the key file " + path + " holds no key (base64 of 32 bytes)";
    key.secretKey = *secret;
    key.publicKey = wire::secure::publicKeyOf(*secret);
    return {};
}

std::string createServiceKey(const std::string& path, std::string& publicKey) {
    const wire::secure::KeyPair key = wire::secure::newKeyPair();
    // O_EXCL makes this fail on an existing file, so a key in use is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create the key file " + path + ": " + std::strerror(errno);
    const std::string line = wire::secure::keyText(key.secretKey) + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = ::close(fd) == 0;
    // A partial file is removed, or O_EXCL would block the next attempt.
    if (!written || !closed) {
        ::unlink(path.c_str());
        return "cannot write the key file " + path;
    }
    publicKey = wire::secure::keyText(key.publicKey);
    return {};
}

}  // namespace tiltaro::rooms
