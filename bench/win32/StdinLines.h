// The command channel of the bench's Win32 programs: lines from standard input, posted to a window.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

/// The message that carries a line: its LPARAM is a `std::string*` the receiver deletes.
constexpr UINT WM_BENCH_LINE = WM_APP + 0x42;

/// Reads standard input on a thread of its own and posts each line (without its end) to
/// `target` as WM_BENCH_LINE, so that the window's own thread handles it between its
/// messages; the end of the input posts "quit".
inline void PostStdinLines(HWND target) {
    struct Reader {
        static DWORD WINAPI Run(LPVOID param) {
            const HWND to = static_cast<HWND>(param);
            const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
            std::string pending;
            char buffer[4096];
            DWORD n = 0;
            while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) {
                pending.append(buffer, n);
                std::string::size_type eol;
                while ((eol = pending.find('\n')) != std::string::npos) {
                    std::string line = pending.substr(0, eol);
                    pending.erase(0, eol + 1);
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    PostMessageW(to, WM_BENCH_LINE, 0,
                                 reinterpret_cast<LPARAM>(new std::string(std::move(line))));
                }
            }
            PostMessageW(to, WM_BENCH_LINE, 0, reinterpret_cast<LPARAM>(new std::string("quit")));
            return 0;
        }
    };
    CloseHandle(CreateThread(nullptr, 0, Reader::Run, target, 0, nullptr));
}

/// Writes `line` and a plain line end to standard output at once (no CR: the X client reads
/// Unix lines).
inline void Say(const std::string& line) {
    const std::string out = line + "\n";
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &n,
              nullptr);
}

/// "ready X-WINDOW": the X window Wine made for `hwnd`, which the X client raises.
inline void SayReady(HWND hwnd) {
    const auto x = reinterpret_cast<ULONG_PTR>(GetPropA(hwnd, "__wine_x11_whole_window"));
    Say("ready " + std::to_string(static_cast<unsigned long long>(x)));
}

} // namespace bench
