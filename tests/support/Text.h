#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Text for messages and file contents: UTF-8 and UTF-16, and digests.

// Bytes of text in a code page, UTF-8 unless told otherwise, as UTF-16.
std::wstring Widen(const std::string& bytes, UINT codePage = CP_UTF8);
std::string Narrow(const std::wstring& text);   // UTF-8, for messages
// The MD5 digest of the bytes in lower-case hex, as md5sum prints it.
std::string Md5Hex(const std::vector<std::uint8_t>& bytes);
