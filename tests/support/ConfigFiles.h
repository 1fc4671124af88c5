#pragma once
#include <string>
#include <vector>

class GameFolder;

// The configuration file, Velmora.cfg, as the tests write and read it.

// The text of the configuration file a first run leaves behind, every key
// with its default in the order the program writes them, and the file itself
// byte for byte: UTF-16 LE after its byte-order mark.
extern const std::string kDefaults;
std::string DefaultsFile();
// A configuration file as the program makes it: the UTF-16 LE byte-order mark
// and the text in UTF-16 LE.
std::string UnicodeFile(const std::wstring& text);
// The text of a configuration file read as the profile functions read it:
// UTF-16 LE after its byte-order mark, the ANSI code page otherwise.
std::wstring ConfigText(const std::string& bytes);

// Text of the configuration file. It is written as a user's file would be:
// in the ANSI code page when the text fits it (a file of an earlier version),
// in UTF-16 otherwise (as the program makes files); it is read either way.
void WriteConfigText(const GameFolder& game, const std::wstring& text);
std::wstring ReadConfig(const GameFolder& game);
// The value of key=... in a section of the file, or "<none>".
std::wstring ConfigValue(const std::wstring& config, const std::wstring& section, const std::wstring& key);
// The section names in file order.
std::vector<std::wstring> ConfigSections(const std::wstring& config);
