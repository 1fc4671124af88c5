#pragma once
#include <windows.h>

#include <string>

// The input box: a prompt, a one-line edit of at most `maxLength` characters
// starting with `initial`, and "OK" (default) and "Cancel". Returns the text
// on OK; Cancel, Escape or closing the box give the empty text.
std::wstring InputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                      const std::wstring& initial = L"", int maxLength = 255);

// Identifiers of the box's controls, for the tests that drive it.
constexpr int kInputBoxPromptId = 100;
constexpr int kInputBoxEditId = 101;
