// Files, the private temporary directory and clean-up on signals, on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ui/toolkit/Services.h"

namespace tk {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string privateDir;
// Which directory it is: a name alone could by now be somebody else's directory.
dev_t privateDev = 0;
ino_t privateIno = 0;

// What a signal that ends the program must not leave behind, kept as plain characters: a
// signal handler may only make async-signal-safe calls (unlink, lstat, rmdir), not touch
// strings.
char signalFile[4096];
volatile std::sig_atomic_t signalFileSet = 0;
char signalDir[4096];
volatile std::sig_atomic_t signalDirSet = 0;

void Remember(char (&buffer)[4096], volatile std::sig_atomic_t& set, const std::string& path) {
    set = 0;
    if (path.size() >= sizeof buffer)
        return;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    set = 1;
}

extern "C" void CleanUpAndDie(int sig) {
    if (signalFileSet)
        ::unlink(signalFile);
    struct stat st;
    if (signalDirSet && ::lstat(signalDir, &st) == 0 && st.st_dev == privateDev &&
        st.st_ino == privateIno)
        ::rmdir(signalDir);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// True while `privateDir` is still the directory this run made. One removed under the running
// program (by a cleaner of the temporary folder, or by a forked copy of the process that ended)
// is forgotten rather than used or removed by its name.
bool PrivateDirStillOurs() {
    struct stat st;
    return !privateDir.empty() && ::lstat(privateDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_dev == privateDev && st.st_ino == privateIno;
}

void ForgetPrivateDir() {
    signalDirSet = 0;
    privateDir.clear();
}

void RemovePrivateDir() {
    if (PrivateDirStillOurs()) {
        std::error_code ec;
        std::filesystem::remove_all(privateDir, ec);
    }
    ForgetPrivateDir();
}

} // namespace

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& why) {
    // O_EXCL with O_NOFOLLOW: whatever was planted at the name (file, link, directory) makes
    // the call fail instead of being written through.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? ErrnoText(errno) : "nothing could be written";
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    Remember(signalFile, signalFileSet, path);
    if (::close(fd) != 0) {
        why = ErrnoText(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    bytes.clear();
    std::uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = ErrnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

bool DeleteFile(const std::string& path, std::string& why) {
    int rc = ::unlink(path.c_str());
    if (rc == 0 && signalFileSet && path == signalFile)
        signalFileSet = 0;
    if (rc != 0) {
        why = ErrnoText(errno);
        return false;
    }
    return true;
}

std::string PrivateTempDir(std::string& why) {
    if (PrivateDirStillOurs())
        return privateDir;
    ForgetPrivateDir();
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    // mkdtemp makes the directory with mode 0700 under a name nobody could have planted.
    std::string templ = (base / "morva-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        why = ErrnoText(errno);
        return {};
    }
    struct stat st;
    if (::lstat(buf.data(), &st) != 0) {
        why = ErrnoText(errno);
        ::rmdir(buf.data());
        return {};
    }
    privateDir = buf.data();
    privateDev = st.st_dev;
    privateIno = st.st_ino;
    Remember(signalDir, signalDirSet, privateDir);
    static const bool registered = std::atexit(RemovePrivateDir) == 0;
    (void)registered;
    return privateDir;
}

void CleanUpOnSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, CleanUpAndDie);
}

} // namespace tk
