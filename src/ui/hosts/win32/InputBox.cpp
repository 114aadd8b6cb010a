// The input box: a small dialog built in memory with a prompt, one edit line, OK and Cancel.
#include "ui/hosts/win32/InputBox.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tk::win {

namespace {

constexpr WORD PromptId = 100;
constexpr WORD EditId = 101;

// A dialog template, written word by word as Windows reads it from memory.
class Template {
public:
    void Words(std::initializer_list<WORD> words) { words_.insert(words_.end(), words); }
    void Dword(DWORD d) { Words({LOWORD(d), HIWORD(d)}); }
    void Text(const wchar_t* s) {
        for (; *s; ++s)
            words_.push_back(static_cast<WORD>(*s));
        words_.push_back(0);
    }
    // Each item starts on a DWORD boundary; its class is a predefined one (0xFFFF, `cls`),
    // and it has no creation data.
    void Item(DWORD style, WORD x, WORD y, WORD cx, WORD cy, WORD id, WORD cls,
              const wchar_t* text) {
        if (words_.size() % 2)
            words_.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Words({x, y, cx, cy, id, 0xFFFF, cls});
        Text(text);
        words_.push_back(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<WORD> words_;
};

struct Exchange {
    const std::wstring* prompt;
    const std::wstring* title;
    std::wstring answer;
};

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* ex = reinterpret_cast<Exchange*>(lp);
        SetWindowLongPtrW(dialog, DWLP_USER, lp);
        SetWindowTextW(dialog, ex->title->c_str());
        SetDlgItemTextW(dialog, PromptId, ex->prompt->c_str());
        SetForegroundWindow(dialog);
        SetFocus(GetDlgItem(dialog, EditId));
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        const WORD id = LOWORD(wp);
        if (id == IDOK) {
            auto* ex = reinterpret_cast<Exchange*>(GetWindowLongPtrW(dialog, DWLP_USER));
            HWND edit = GetDlgItem(dialog, EditId);
            const int n = GetWindowTextLengthW(edit);
            std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
            GetWindowTextW(edit, text.data(), n + 1);
            text.resize(static_cast<std::size_t>(n));
            ex->answer = text;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

} // namespace

std::wstring AskText(HWND owner, const std::wstring& prompt, const std::wstring& title) {
    // The classic input box's layout in dialog units: the prompt at the top left, OK and
    // Cancel on the right, the edit line across the bottom; centred on the screen.
    Template t;
    t.Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(WS_EX_TOPMOST);
    // Four items at 0,0 in 246 x 92; no menu, the standard dialog class, no title yet; 8 points.
    t.Words({4, 0, 0, 246, 92, 0, 0});
    t.Text(L"");
    t.Words({8});
    t.Text(L"MS Shell Dlg");
    t.Item(SS_LEFT | SS_NOPREFIX, 7, 7, 172, 54, PromptId, 0x0082, L"");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 72, 232, 13, EditId, 0x0081, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 7, 50, 14, IDOK, 0x0080, L"OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 189, 25, 50, 14, IDCANCEL, 0x0080, L"Cancel");
    Exchange ex{&prompt, &title, {}};
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc,
                                                   reinterpret_cast<LPARAM>(&ex));
    return result == IDOK ? ex.answer : std::wstring();
}

} // namespace tk::win
