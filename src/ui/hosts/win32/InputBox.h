// The input box: a small dialog built in memory with a prompt, one edit line, OK and Cancel.
#pragma once

#include <windows.h>

#include <string>

namespace tk::win {

/// Asks for one line of text in a modal dialog owned by `owner`, titled `title`. Answers the
/// text typed, or an empty one on Cancel, Escape or closing the dialog.
std::wstring AskText(HWND owner, const std::wstring& prompt, const std::wstring& title);

} // namespace tk::win
