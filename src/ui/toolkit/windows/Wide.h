// Text at the Windows boundary: the game's UTF-8 strings as the wide strings Windows takes.
#pragma once

#include <windows.h>

#include <string>

namespace tk::win {

/// UTF-8 as UTF-16 for the wide Windows calls; invalid bytes become U+FFFD.
std::wstring Widen(const std::string& text);
/// UTF-16 from Windows as UTF-8.
std::string Narrow(const std::wstring& text);
/// The system's own words for an error code from GetLastError, without the trailing line end.
std::string ErrorText(DWORD code);

} // namespace tk::win
