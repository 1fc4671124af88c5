#pragma once
#include <cstddef>
#include <string>

// A message box is as wide as the longest run of text it cannot break, so a
// path of a thousand characters would push the box off the screen. Every run
// of non-blank characters longer than `maxRun` keeps its beginning and its
// end (where the file name is) around an ellipsis.
std::wstring ShortenLongRuns(const std::wstring& text, std::size_t maxRun = 72);
