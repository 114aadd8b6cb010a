// Files, resources and JPEG decoding for every host, on POSIX and on Windows.
#include "ui/Services.h"

#include <turbojpeg.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tk {

namespace {

const std::vector<Resource>* resourceOverride = nullptr;

std::string ErrnoText(int err) { return std::strerror(err); }

std::string privateDir;

#ifndef _WIN32
// What a signal that ends the program must not leave behind, kept as plain characters: a
// signal handler may only make async-signal-safe calls (unlink, rmdir), not touch strings.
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
    if (signalDirSet)
        ::rmdir(signalDir);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
#endif

void RemovePrivateDir() {
    if (privateDir.empty())
        return;
#ifndef _WIN32
    signalDirSet = 0;
#endif
    std::error_code ec;
    std::filesystem::remove_all(privateDir, ec);
    privateDir.clear();
}

} // namespace

void SetResourceTable(const std::vector<Resource>* table) { resourceOverride = table; }

bool ReadResource(int id, const std::string& type, std::vector<std::uint8_t>& bytes) {
    const std::vector<Resource>& table = resourceOverride ? *resourceOverride : EmbeddedResources();
    for (const Resource& r : table) {
        if (r.Id == id && type == r.Type) {
            bytes.assign(r.Data, r.Data + r.Size);
            return true;
        }
    }
    return false;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
}

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& why) {
#ifdef _WIN32
    // _O_EXCL refuses an existing file or directory; Windows links need rights users lack.
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
#else
    // O_EXCL with O_NOFOLLOW: whatever was planted at the name (file, link, directory) makes
    // the call fail instead of being written through.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
#ifdef _WIN32
        int n = _write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
#else
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? ErrnoText(errno) : "nothing could be written";
#ifdef _WIN32
            _close(fd);
            _unlink(path.c_str());
#else
            ::close(fd);
            ::unlink(path.c_str());
#endif
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
#ifndef _WIN32
    Remember(signalFile, signalFileSet, path);
#endif
#ifdef _WIN32
    int rc = _close(fd);
#else
    int rc = ::close(fd);
#endif
    if (rc != 0) {
        why = ErrnoText(errno);
#ifdef _WIN32
        _unlink(path.c_str());
#else
        ::unlink(path.c_str());
#endif
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
#ifdef _WIN32
    int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
#endif
    if (fd < 0) {
        why = ErrnoText(errno);
        return false;
    }
    bytes.clear();
    std::uint8_t buffer[16384];
    for (;;) {
#ifdef _WIN32
        int n = _read(fd, buffer, sizeof buffer);
#else
        ssize_t n = ::read(fd, buffer, sizeof buffer);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = ErrnoText(errno);
#ifdef _WIN32
            _close(fd);
#else
            ::close(fd);
#endif
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
    return true;
}

bool DeleteFile(const std::string& path, std::string& why) {
#ifdef _WIN32
    int rc = _unlink(path.c_str());
#else
    int rc = ::unlink(path.c_str());
    if (rc == 0 && signalFileSet && path == signalFile)
        signalFileSet = 0;
#endif
    if (rc != 0) {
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
    if (ec)
        base = "/tmp";
#ifdef _WIN32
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
#else
    // mkdtemp makes the directory with mode 0700 under a name nobody could have planted.
    std::string templ = (base / "morva-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        why = ErrnoText(errno);
        return {};
    }
    privateDir = buf.data();
    Remember(signalDir, signalDirSet, privateDir);
#endif
    std::atexit(RemovePrivateDir);
    return privateDir;
}

void CleanUpOnSignals() {
#ifndef _WIN32
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, CleanUpAndDie);
#endif
}

namespace {

// One decompressor for the whole run: starting one costs about as much as decoding a tile,
// and every picture shown is decoded afresh. A handle stays usable after a failed decode.
tjhandle Decompressor() {
    static const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    return handle.get();
}

} // namespace

Pic DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    tjhandle tj = Decompressor();
    if (!tj) {
        why = "the JPEG decoder could not be started";
        return nullptr;
    }
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, data, size, &width, &height, &subsamp, &colorspace) != 0 ||
        width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        why = std::string("not a JPEG picture (") + tjGetErrorStr2(tj) + ")";
        return nullptr;
    }
    auto pic = std::make_shared<Picture>();
    pic->Width = width;
    pic->Height = height;
    pic->Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // BGRA in memory is 0xAARRGGBB as a little-endian 32-bit word.
    int fmt = TJPF_BGRA;
    if (tjDecompress2(tj, data, size, reinterpret_cast<unsigned char*>(pic->Pixels.data()), width,
                      width * 4, height, fmt, TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING) != 0) {
        // Even a damaged stream that would decode in part is refused: a tile drawn from half
        // a picture is a fault the player should hear about.
        why = std::string("not a valid JPEG picture (") + tjGetErrorStr2(tj) + ")";
        return nullptr;
    }
    for (auto& px : pic->Pixels)
        px |= 0xFF000000u;
    return pic;
}

} // namespace tk
