// The bare Win32 program a click of the game's window under Wine is measured against: one
// borderless window over the screen painting a grid of cached tiles, and on a click the
// rectangles it was told beforehand.
//
//   morva_bench_bare_grid.exe grid
// Lines on stdin: "area X Y W H [X Y W H ...]" (answered "ok") arms the next button release to
// repaint that region; "loads N" (answered "ok") makes that release first write, read back and
// delete a file of a tile picture's size N times in the program's folder, with the layer's
// own calls, as the game's picture loads do; "quit" ends it. After its first paint it says
// "ready X-WINDOW".
#include <windows.h>
#undef DeleteFile // the layer's function of that name, not windows.h's macro

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "BareWindow.h"
#include "LoadRoundTrip.h"
#include "StdinLines.h"
#include "ui/toolkit/Services.h"
#include "ui/toolkit/windows/Wide.h"

namespace {

constexpr int Tile = 30, Margin = 8, Tiles = 24;

HDC tilesDc = nullptr; // the 24 tiles side by side, in a bitmap compatible with the screen
HRGN armed = nullptr;
int loads = 0;
bool painted = false;
LARGE_INTEGER releasedAt{}; // the armed release, for the log
bool awaitingPaint = false;

void MakeTiles(HDC screen) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = Tile * Tiles;
    bi.bmiHeader.biHeight = -Tile;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(Tile * Tiles * Tile));
    for (int k = 0; k < Tiles; ++k)
        for (int y = 0; y < Tile; ++y)
            for (int x = 0; x < Tile; ++x)
                px[static_cast<std::size_t>(y * Tile * Tiles + k * Tile + x)] =
                    static_cast<std::uint32_t>((((x * 8 + k * 10) & 0xFF) << 16) |
                                               (((y * 8) & 0xFF) << 8) | (k * 10));
    tilesDc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Tile * Tiles, Tile);
    SelectObject(tilesDc, bitmap);
    SetDIBits(tilesDc, bitmap, 0, Tile, px.data(), &bi, DIB_RGB_COLORS);
}

// As a plain program draws a grid: the tiles that meet each rectangle of the update region,
// the system clipping them.
void PaintGrid(HWND hwnd, HDC dc, HRGN region) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int rowLen = (client.right - Margin - 1) / Tile;
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> data(size);
    auto* rd = reinterpret_cast<RGNDATA*>(data.data());
    if (size == 0 || !GetRegionData(region, size, rd))
        return;
    const auto* rects = reinterpret_cast<const RECT*>(rd->Buffer);
    HBRUSH background = CreateSolidBrush(bench::BareBackground);
    for (DWORD i = 0; i < rd->rdh.nCount; ++i) {
        const RECT& a = rects[i];
        if (a.left < Margin) {
            const RECT edge{0, a.top, Margin, a.bottom};
            FillRect(dc, &edge, background);
        }
        const int c0 = a.left < Margin ? 0 : (a.left - Margin) / Tile;
        const int c1 = std::min(rowLen - 1, (static_cast<int>(a.right) - 1 - Margin) / Tile);
        const int r0 = a.top / Tile, r1 = (a.bottom - 1) / Tile;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                BitBlt(dc, Margin + c * Tile, r * Tile, Tile, Tile, tilesDc,
                       ((r * rowLen + c) % Tiles) * Tile, 0, SRCCOPY);
    }
    DeleteObject(background);
}

// The file work of one picture load, in the program's folder under a name of its own.
void RoundTrip() {
    static std::string path;
    if (path.empty()) {
        std::wstring exe(MAX_PATH, L'\0');
        exe.resize(GetModuleFileNameW(nullptr, exe.data(), MAX_PATH));
        const std::string narrow = tk::win::Narrow(exe);
        path = tk::JoinPath(narrow.substr(0, narrow.find_last_of("\\/")), "~bare.jpg");
    }
    bench::LoadRoundTrip(path);
}

HRGN ParseArea(const std::string& line) {
    std::istringstream in(line.substr(4));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int x, y, w, h;
    while (in >> x >> y >> w >> h) {
        HRGN r = CreateRectRgn(x, y, x + w, y + h);
        CombineRgn(region, region, r, RGN_OR);
        DeleteObject(r);
    }
    return region;
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        const bool timed = awaitingPaint;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(hwnd, region, FALSE);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintGrid(hwnd, dc, region);
        EndPaint(hwnd, &ps);
        DeleteObject(region);
        if (!painted) {
            painted = true;
            bench::SayReady(hwnd);
        }
        if (timed) {
            // For the log, beside the game's: the release to the end of its paint.
            awaitingPaint = false;
            LARGE_INTEGER now, ticks;
            QueryPerformanceCounter(&now);
            QueryPerformanceFrequency(&ticks);
            const std::string line =
                "bare: release to the end of its paint " +
                std::to_string(static_cast<double>(now.QuadPart - releasedAt.QuadPart) * 1000.0 /
                               static_cast<double>(ticks.QuadPart)) +
                " ms\n";
            DWORD n = 0;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(),
                      static_cast<DWORD>(line.size()), &n, nullptr);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (armed) {
            QueryPerformanceCounter(&releasedAt);
            awaitingPaint = true;
            for (int i = 0; i < loads; ++i)
                RoundTrip();
            loads = 0;
            InvalidateRgn(hwnd, armed, FALSE);
            DeleteObject(armed);
            armed = nullptr;
        }
        return 0;
    case bench::WM_BENCH_LINE: {
        const std::string* line = reinterpret_cast<const std::string*>(lp);
        if (*line == "quit")
            ExitProcess(0);
        if (line->rfind("area", 0) == 0) {
            if (armed)
                DeleteObject(armed);
            armed = ParseArea(*line);
        } else if (line->rfind("loads ", 0) == 0) {
            loads = std::stoi(line->substr(6));
        }
        bench::Say("ok");
        delete line;
        return 0;
    }
    default:
        return bench::BareDefaults(hwnd, msg, wp, lp);
    }
}

} // namespace

/// Shows the window over the whole screen and answers its commands until "quit".
int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "grid") {
        bench::Say("usage: morva_bench_bare_grid.exe grid");
        return 2;
    }
    HDC screen = GetDC(nullptr);
    MakeTiles(screen);
    ReleaseDC(nullptr, screen);
    HWND hwnd = bench::ShowBareWindow(Proc, L"MorvaBareGrid", L"Bare grid");
    if (!hwnd)
        return 1;
    bench::PostStdinLines(hwnd);
    bench::RunMessageLoop();
    return 0;
}
