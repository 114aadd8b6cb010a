// Files and the private temporary directory on Windows, with wide paths end to end.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ui/toolkit/windows/Wide.h"

// windows.h names DeleteFile as a macro for DeleteFileW; the layer's own function keeps its name.
#undef DeleteFile

#include "ui/toolkit/Services.h"

namespace tk {

namespace {

using win::ErrorText;
using win::Widen;

std::wstring privateDir;
// Which directory it is (volume and file index): a name alone could by now be somebody
// else's directory.
struct DirId {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const DirId&) const = default;
};
DirId privateId;

// A handle that closes itself.
struct File {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit File(HANDLE handle) : h(handle) {}
    ~File() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool Close() {
        const bool ok = CloseHandle(h) != 0;
        h = INVALID_HANDLE_VALUE;
        return ok;
    }
};

// The identity of the directory at `path`, without following a link or junction there;
// false when there is none or it is not a plain directory.
bool IdOf(const std::wstring& path, DirId& id) {
    File f(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr));
    if (f.h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(f.h, &info))
        return false;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// True while `privateDir` is still the directory this run made. One removed under the running
// program (by a cleaner of the temporary folder) is forgotten rather than used or removed by
// its name.
bool PrivateDirStillOurs() {
    DirId id;
    return !privateDir.empty() && IdOf(privateDir, id) && id == privateId;
}

void RemovePrivateDir() {
    if (PrivateDirStillOurs()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(privateDir), ec);
    }
    privateDir.clear();
}

// True when the open handle is a plain file: no directory and no reparse point (a symbolic
// link or a junction someone planted at the name).
bool PlainFile(HANDLE h, std::string& why) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &info, sizeof info)) {
        why = ErrorText(GetLastError());
        return false;
    }
    if (info.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        why = "it is a link or a directory, not a plain file";
        return false;
    }
    return true;
}

} // namespace

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& why) {
    const std::wstring wide = Widen(path);
    // CREATE_NEW fails on whatever already has the name (a file, a directory, a link or any
    // other reparse point), so nothing planted there is ever written through; no one else may
    // open the file while it is ours.
    File f(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (f.h == INVALID_HANDLE_VALUE) {
        why = ErrorText(GetLastError());
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD n = 0;
        if (!WriteFile(f.h, bytes.data() + done, chunk, &n, nullptr) || n == 0) {
            why = n == 0 && GetLastError() == ERROR_SUCCESS ? "nothing could be written"
                                                            : ErrorText(GetLastError());
            f.Close();
            DeleteFileW(wide.c_str());
            return false;
        }
        done += n;
    }
    if (!f.Close()) {
        why = ErrorText(GetLastError());
        DeleteFileW(wide.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    const std::wstring wide = Widen(path);
    File f(CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (f.h == INVALID_HANDLE_VALUE) {
        why = ErrorText(GetLastError());
        return false;
    }
    if (!PlainFile(f.h, why))
        return false;
    bytes.clear();
    // Read in pieces of 64 KB; a short read of a disk file is its end, so a picture takes one
    // call (each is a trip to the Wine server where the game runs under Wine).
    constexpr DWORD Piece = 1u << 16;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + Piece);
        DWORD n = 0;
        if (!ReadFile(f.h, bytes.data() + at, Piece, &n, nullptr)) {
            why = ErrorText(GetLastError());
            bytes.clear();
            return false;
        }
        bytes.resize(at + n);
        if (n < Piece)
            break;
    }
    return true;
}

bool DeleteFile(const std::string& path, std::string& why) {
    if (!DeleteFileW(Widen(path).c_str())) {
        why = ErrorText(GetLastError());
        return false;
    }
    return true;
}

std::string PrivateTempDir(std::string& why) {
    if (PrivateDirStillOurs())
        return win::Narrow(privateDir);
    privateDir.clear();
    wchar_t base[MAX_PATH + 2];
    const DWORD len = GetTempPathW(MAX_PATH + 1, base);
    if (len == 0 || len > MAX_PATH) {
        why = len == 0 ? ErrorText(GetLastError()) : "the temporary folder's path is too long";
        return {};
    }
    // The user's own temporary folder (its rights are the user's alone); a new directory with
    // an unguessable name under it, made by CreateDirectoryW, which fails on any name taken.
    LARGE_INTEGER ticks;
    QueryPerformanceCounter(&ticks);
    std::uint64_t salt = Mix64(static_cast<std::uint64_t>(ticks.QuadPart) ^
                               (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32));
    DWORD err = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 100 && privateDir.empty(); ++attempt) {
        salt = Mix64(salt + static_cast<std::uint64_t>(attempt));
        wchar_t name[40];
        swprintf(name, 40, L"morva-%016llx", static_cast<unsigned long long>(salt));
        const std::wstring dir = std::wstring(base, len) + name;
        if (CreateDirectoryW(dir.c_str(), nullptr)) {
            if (IdOf(dir, privateId))
                privateDir = dir;
            else
                err = GetLastError();
        } else {
            err = GetLastError();
        }
        if (err != ERROR_ALREADY_EXISTS && privateDir.empty())
            break;
    }
    if (privateDir.empty()) {
        why = ErrorText(err);
        return {};
    }
    static const bool registered = std::atexit(RemovePrivateDir) == 0;
    (void)registered;
    return win::Narrow(privateDir);
}

// A Windows program receives no POSIX signals: the host removes what is left when the session
// ends or the window is closed from outside, through the game's normal exit.
void CleanUpOnSignals() {}

} // namespace tk
