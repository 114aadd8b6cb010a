// The Win32 host's window under Wine: its messages reach the layer's router as the platform means them, its dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/win32/InputBox.h"
#include "ui/hosts/win32/Win32Host.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"

namespace {

// Runs `work` on a thread of its own while the calling thread sits in a dialog's loop.
class Beside {
public:
    explicit Beside(std::function<void()> work) : work_(std::move(work)) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Beside() {
        if (thread_) {
            WaitForSingleObject(thread_, 20000);
            CloseHandle(thread_);
        }
    }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<Beside*>(self)->work_();
        return 0;
    }
    std::function<void()> work_;
    HANDLE thread_ = nullptr;
};

// The dialog of class #32770 titled `title`, once it is shown (null after 10 s).
HWND WaitForDialog(const wchar_t* title) {
    for (int i = 0; i < 400; ++i) {
        HWND w = FindWindowW(L"#32770", title);
        if (w && IsWindowVisible(w))
            return w;
        Sleep(25);
    }
    return nullptr;
}

// The window's pixels as they are on the screen now, top row first.
std::vector<std::uint32_t> Screen(HWND hwnd, int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetDC(hwnd);
    HDC copy = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, w, h, window, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* px = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> out(px, px + static_cast<std::size_t>(w) * h);
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(hwnd, window);
    for (auto& p : out)
        p &= 0xFFFFFFu;
    return out;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The real program's window, started as morva.exe starts it, with the keyboard focus.
class Win32Window : public testing::Test {
protected:
    void SetUp() override {
        tk::ResetEnded();
        tk::input::ResetInput();
        tk::ResetDamage();
        host_ = std::make_unique<tk::Win32Host>(GetModuleHandleW(nullptr));
        tk::SetHost(host_.get());
        mGlobals::ResetGlobals();
        frmMain::CreateControls();
        ASSERT_TRUE(host_->BuildWindow());
        ASSERT_TRUE(tk::Deliver(frmMain::Form_Load));
        host_->ShowWindow();
        hwnd_ = FindWindowW(L"MorvaWindow", nullptr);
        SendMessageW(hwnd_, WM_SETFOCUS, 0, 0);
        Pump();
    }
    void TearDown() override {
        host_.reset();
        tk::ResetEnded();
        tk::input::ResetInput();
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // A device pixel over board tile `index` that no control covers.
    bool OverTile(int& x, int& y) {
        for (y = 200; y < 700; y += 37)
            for (x = 400; x < 900; x += 41)
                if (tk::input::HitTest(x, y).tile >= 0)
                    return true;
        return false;
    }
    std::unique_ptr<tk::Win32Host> host_;
    HWND hwnd_ = nullptr;
};

TEST_F(Win32Window, AKeyHeldDownIsOneKeyDownUntilItComesUp) {
    int downs = 0, ups = 0;
    frmMain::Tools.On.KeyDown = [&](int, int) { ++downs; };
    frmMain::Tools.On.KeyUp = [&](int, int) { ++ups; };
    // Windows repeats a held key with bit 30 of lParam set: the key was down already.
    const LPARAM first = 1, repeat = 1 | (1L << 30), up = static_cast<LPARAM>(0xC0000001u);
    SendMessageW(hwnd_, WM_KEYDOWN, 'A', first);
    for (int i = 0; i < 5; ++i)
        SendMessageW(hwnd_, WM_KEYDOWN, 'A', repeat);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(tk::input::KeyIsHeld('A'));
    SendMessageW(hwnd_, WM_KEYUP, 'A', up);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(tk::input::KeyIsHeld('A'));
    // Alt and F10 come as system keys, and repeat the same way.
    SendMessageW(hwnd_, WM_SYSKEYDOWN, VK_F10, first);
    SendMessageW(hwnd_, WM_SYSKEYDOWN, VK_F10, repeat);
    SendMessageW(hwnd_, WM_SYSKEYUP, VK_F10, up);
    SendMessageW(hwnd_, WM_KEYDOWN, 'A', first);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 2);
}

// A key really down for Windows (its input, not only a message): KeyState reads it as held,
// each time it is asked, and as up once it is let go.
void PressKey(WORD key, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

TEST_F(Win32Window, AKeyLetGoWhileThePopupMenuWasOpenComesUpAfterIt) {
    int x = 0, y = 0;
    ASSERT_TRUE(OverTile(x, y));
    // The hidden menu: a key held on the panel and a right click on a tile. The key is let
    // go while the menu has the keyboard, and the menu is closed from its own loop.
    static bool menuSeen;
    menuSeen = false;
    PressKey('B', true);
    Pump();
    // Held for Windows: asked again and again, it stays down (not only "pressed since the
    // last question").
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host_->KeyState('B'), 1) << i;
    SendMessageW(hwnd_, WM_KEYDOWN, 'B', 1);
    ASSERT_EQ(frmMain::KeyHeld, mGlobals::True);
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        if (FindWindowW(L"#32768", nullptr))
            menuSeen = true;
        PressKey('B', false);
        EndMenu();
    });
    SendMessageW(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON, At(x, y));
    SendMessageW(hwnd_, WM_RBUTTONUP, 0, At(x, y));
    KillTimer(nullptr, timer);
    Pump();
    EXPECT_TRUE(menuSeen);
    EXPECT_FALSE(tk::input::KeyIsHeld('B'));
    EXPECT_EQ(frmMain::KeyHeld, mGlobals::False);
    EXPECT_EQ(host_->KeyState('B'), 0);
}

TEST_F(Win32Window, DragsOfThePanelLeaveTheScreenAsAFullRepaintWouldPaintIt) {
    const struct {
        int x0, y0, x1, y1;
    } drags[] = {{150, 48, 450, 348}, {450, 348, 470, 352}, {470, 352, 160, 50}, {160, 50, 200, 150}};
    const int w = tk::CurrentView().Width, h = tk::CurrentView().Height;
    for (const auto& d : drags) {
        const tk::PxRect before = tk::ControlRect(frmMain::Tools);
        SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, At(d.x0, d.y0));
        SendMessageW(hwnd_, WM_MOUSEMOVE, MK_LBUTTON, At(d.x1, d.y1));
        SendMessageW(hwnd_, WM_LBUTTONUP, 0, At(d.x1, d.y1));
        Pump();
        const tk::PxRect after = tk::ControlRect(frmMain::Tools);
        ASSERT_EQ(after.X - before.X, d.x1 - d.x0) << d.x0 << "," << d.y0;
        ASSERT_EQ(after.Y - before.Y, d.y1 - d.y0) << d.x0 << "," << d.y0;
        const std::vector<std::uint32_t> shown = Screen(hwnd_, w, h);
        // Everything painted afresh: the same pixels.
        tk::DamageAll();
        tk::FlushChanges();
        host_->Present();
        const std::vector<std::uint32_t> full = Screen(hwnd_, w, h);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int i = 0; i < w * h; ++i)
            if (shown[i] != full[i] && wrong++ == 0) {
                firstX = i % w;
                firstY = i / w;
            }
        EXPECT_EQ(wrong, 0) << "after the drag from " << d.x0 << "," << d.y0 << " to " << d.x1
                            << "," << d.y1 << " first at " << firstX << "," << firstY;
    }
}

// The question and the fatal report: owned by the window, and in front of every other
// window (system-modal: topmost), with the keyboard.
TEST_F(Win32Window, TheQuestionAndTheFatalReportStandInFrontOfEveryWindow) {
    const struct {
        const char* name;
        std::function<void()> show;
        const wchar_t* title;
    } boxes[] = {
        {"question", [&] { host_->AskYesNo("Morva Query", {"Play again?"}); }, L"Morva Query"},
        {"fatal report", [&] { host_->ShowError("Morva", {"a picture cannot be loaded"}); }, L"Morva"},
    };
    for (const auto& box : boxes) {
        bool shown = false, topmost = false, front = false;
        {
            Beside answer([&] {
                HWND w = WaitForDialog(box.title);
                if (!w)
                    return;
                shown = true;
                Sleep(200);
                topmost = (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                front = GetForegroundWindow() == w;
                PostMessageW(w, WM_COMMAND, IDOK, 0);
                PostMessageW(w, WM_COMMAND, IDNO, 0);
            });
            box.show();
        }
        EXPECT_TRUE(shown) << box.name;
        EXPECT_TRUE(topmost) << box.name;
        EXPECT_TRUE(front) << box.name;
    }
}

TEST(Win32InputBox, AnswersEveryCharacterTypedOrNothingOnCancel) {
    const struct {
        const wchar_t* typed;
        WORD button;
        const wchar_t* answer;
    } cases[] = {
        {L"500", IDOK, L"500"},
        {L"7", IDOK, L"7"},
        {L"-32768", IDOK, L"-32768"},
        {L"J\u00f6rg \u041c", IDOK, L"J\u00f6rg \u041c"},
        {L"", IDOK, L""},
        {L"500", IDCANCEL, L""},
    };
    for (const auto& c : cases) {
        std::wstring answer;
        {
            Beside typist([&] {
                HWND dialog = WaitForDialog(L"Change Money");
                if (!dialog)
                    return;
                HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
                for (const wchar_t* p = c.typed; *p; ++p)
                    PostMessageW(edit, WM_CHAR, *p, 1);
                PostMessageW(dialog, WM_COMMAND, c.button, 0);
            });
            answer = tk::win::AskText(nullptr, L"What would you like to change it to?",
                                      L"Change Money");
        }
        EXPECT_EQ(answer, std::wstring(c.answer)) << static_cast<int>(c.button);
    }
}

} // namespace
