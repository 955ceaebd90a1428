/*
 * Pushes the bytes through POSIX open, write and close, looping until all are taken. After a
 * failed write the file stays behind, emptied and perhaps partly filled.
 */
#include "engine/core/FileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // A signal can interrupt the call before any byte is taken, so the same span is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is read before close, which may overwrite errno.
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            ::close(fd);
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace engine
