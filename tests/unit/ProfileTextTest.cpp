#include <gtest/gtest.h>

#include "settings/ProfileText.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ASCII text as UTF-16 LE or BE after its byte-order mark.
Bytes Utf16(const std::string& text, bool littleEndian)
{
    Bytes out = littleEndian ? Bytes{0xFF, 0xFE} : Bytes{0xFE, 0xFF};
    for (char c : text) {
        if (!littleEndian)
            out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(c));
        if (littleEndian)
            out.push_back(0);
    }
    return out;
}

}  // namespace

TEST(ProfileText, EncodingFollowsTheByteOrderMarkAlone)
{
    EXPECT_EQ(ProfileEncodingOf({}), ProfileEncoding::Bytes);
    EXPECT_EQ(ProfileEncodingOf({0xFF}), ProfileEncoding::Bytes);
    EXPECT_EQ(ProfileEncodingOf(NewUnicodeProfile()), ProfileEncoding::Utf16Le);
    EXPECT_EQ(NewUnicodeProfile(), (Bytes{0xFF, 0xFE}));
    EXPECT_EQ(ProfileEncodingOf({0xFE, 0xFF, 0, '['}), ProfileEncoding::Utf16Be);
    EXPECT_EQ(ProfileEncodingOf({0xEF, 0xBB, 0xBF, '['}), ProfileEncoding::Bytes);  // UTF-8 is 8-bit text
    EXPECT_EQ(ProfileEncodingOf(Of("[Config]\r\n\xFF\xFE")), ProfileEncoding::Bytes);
}

TEST(ProfileText, ClosingSectionIsCutOffOnlyWhenTheFileEndsWithItWhole)
{
    const std::string body = "[Config]\r\nFlip=0\r\n[Other]\r\nx=\xCF\xF0\r\n";
    const std::string closing = "[~end-1f]\r\nend=1\r\n";
    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian);
        const Bytes whole = Utf16(body + closing, littleEndian);
        EXPECT_EQ(WithoutClosingSection(whole, "~end-1f", "end", "1"), Utf16(body, littleEndian));
        // A file cut anywhere in its last lines, by a full disk, is not whole.
        for (std::size_t cut = 1; cut <= closing.size() * 2; ++cut)
            EXPECT_FALSE(WithoutClosingSection(Bytes(whole.begin(), whole.end() - cut), "~end-1f", "end", "1"))
                << cut;
        // Only the mark and the closing section: the file had nothing else.
        EXPECT_EQ(WithoutClosingSection(Utf16(closing, littleEndian), "~end-1f", "end", "1"),
                  Utf16("", littleEndian));
    }
    EXPECT_EQ(WithoutClosingSection(Of(body + closing), "~end-1f", "end", "1"), Of(body));
    EXPECT_EQ(WithoutClosingSection(Of(closing), "~end-1f", "end", "1"), Bytes{});
    EXPECT_EQ(WithoutClosingSection({0xEF, 0xBB, 0xBF, '[', '~', 'e', ']', '\r', '\n', 'k', '=', 'v', '\r', '\n'},
                                    "~e", "k", "v"),
              (Bytes{0xEF, 0xBB, 0xBF}));
    for (const std::string& other : {std::string(""), std::string("[~end-1f]\r\nend=1\r\n\r\n"), body,
                                     std::string("[~end-1f]\r\nend=2\r\n"), std::string("[~END-1F]\r\nend=1\r\n"),
                                     std::string("[~end-1f]\nend=1\n")})
        EXPECT_FALSE(WithoutClosingSection(Of(other), "~end-1f", "end", "1")) << other;
    // 8-bit closing lines in a Unicode file are not its closing section.
    Bytes mixed = Utf16(body, true);
    const Bytes ascii = Of(closing);
    mixed.insert(mixed.end(), ascii.begin(), ascii.end());
    EXPECT_FALSE(WithoutClosingSection(mixed, "~end-1f", "end", "1"));
}
