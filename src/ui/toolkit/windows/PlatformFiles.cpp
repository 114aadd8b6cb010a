// Files and the private temporary directory on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ui/toolkit/Services.h"

namespace tk {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string privateDir;

void RemovePrivateDir() {
    if (privateDir.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(privateDir, ec);
    privateDir.clear();
}

} // namespace

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& why) {
    // _O_EXCL refuses an existing file or directory; Windows links need rights users lack.
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        int n = _write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? ErrnoText(errno) : "nothing could be written";
            _close(fd);
            _unlink(path.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (_close(fd) != 0) {
        why = ErrnoText(errno);
        _unlink(path.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    bytes.clear();
    std::uint8_t buffer[16384];
    for (;;) {
        int n = _read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = ErrnoText(errno);
            _close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    _close(fd);
    return true;
}

bool DeleteFile(const std::string& path, std::string& why) {
    if (_unlink(path.c_str()) != 0) {
        why = ErrnoText(errno);
        return false;
    }
    return true;
}

std::string PrivateTempDir(std::string& why) {
    if (!privateDir.empty())
        return privateDir;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path p = base / ("morva-" + std::to_string(GetCurrentProcessId()) + "-" +
                                          std::to_string(attempt));
        if (std::filesystem::create_directory(p, ec)) {
            privateDir = p.string();
            break;
        }
    }
    if (privateDir.empty()) {
        why = ec ? ec.message() : "no private directory could be made";
        return {};
    }
    static const bool registered = std::atexit(RemovePrivateDir) == 0;
    (void)registered;
    return privateDir;
}

// Windows has no POSIX signals that would end the game without its exit path.
void CleanUpOnSignals() {}

} // namespace tk
