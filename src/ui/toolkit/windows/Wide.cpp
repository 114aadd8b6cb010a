// Text at the Windows boundary: the game's UTF-8 strings as the wide strings Windows takes.
#include "ui/toolkit/windows/Wide.h"

namespace tk::win {

std::wstring Widen(const std::string& text) {
    // The conversion call fails on a length of zero, so empty text is answered here.
    if (text.empty())
        return {};
    // This call only measures. With the length passed, no terminator is counted: the bytes C3 A9
    // (é) give n = 1.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    // The last two arguments must stay null, as CP_UTF8 accepts no default character.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address through the cast pointer; marks such as
    // %1 stay as they are, since no arguments are passed.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    // "Access is denied.\r\n" ends as "Access is denied".
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    // A code without a message still gives a reason, with its number in decimal.
    if (text.empty())
        return "system error " + std::to_string(code);
    return Narrow(text);
}

} // namespace tk::win
