#include "settings/ProfileText.h"

#include <algorithm>

ProfileEncoding ProfileEncodingOf(const std::vector<std::uint8_t>& file)
{
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xFE)
        return ProfileEncoding::Utf16Le;
    if (file.size() >= 2 && file[0] == 0xFE && file[1] == 0xFF)
        return ProfileEncoding::Utf16Be;
    return ProfileEncoding::Bytes;
}

std::vector<std::uint8_t> NewUnicodeProfile() { return {0xFF, 0xFE}; }

std::optional<std::vector<std::uint8_t>> WithoutClosingSection(const std::vector<std::uint8_t>& file,
                                                                const std::string& section, const std::string& key,
                                                                const std::string& value)
{
    const std::string text = "[" + section + "]\r\n" + key + "=" + value + "\r\n";
    const ProfileEncoding encoding = ProfileEncodingOf(file);
    std::vector<std::uint8_t> tail;
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (encoding == ProfileEncoding::Utf16Be)
            tail.push_back(0);
        tail.push_back(byte);
        if (encoding == ProfileEncoding::Utf16Le)
            tail.push_back(0);
    }
    const std::size_t mark = encoding == ProfileEncoding::Bytes ? 0 : 2;
    if (file.size() < mark + tail.size() || !std::equal(tail.begin(), tail.end(), file.end() - tail.size()))
        return std::nullopt;
    return std::vector<std::uint8_t>(file.begin(), file.end() - tail.size());
}
