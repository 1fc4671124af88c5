/*
 * Walks the bytes of a shell link front to back: the fixed header, then the optional blocks that
 * the header flags announce. Numbers are read through a cursor that yields 0 outside the data, so
 * a short file fails a length test instead of reading stray memory. The result is marked valid
 * only after the last announced string was read; an earlier return keeps the fields filled so far.
 */
#include "ShellLinkReader.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "Text.h"
#include "core/LittleEndian.h"

namespace {

class Cursor {
public:
    explicit Cursor(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    // Compares by subtraction, since at + n could wrap around for a huge offset and pass.
    bool Has(std::size_t n, std::size_t at) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
    std::uint32_t U16(std::size_t at) const { return Has(2, at) ? le::U16(bytes_.data() + at) : 0; }
    std::uint32_t U32(std::size_t at) const { return Has(4, at) ? le::U32(bytes_.data() + at) : 0; }

    // A zero-terminated ANSI string at `at`, in the system code page.
    std::wstring AnsiZ(std::size_t at) const
    {
        std::string s;
        while (at < bytes_.size() && bytes_[at])
            s += static_cast<char>(bytes_[at++]);
        return Widen(s, CP_ACP);
    }
    std::wstring UnicodeZ(std::size_t at) const
    {
        std::wstring s;
        while (Has(2, at) && U16(at))
            s += static_cast<wchar_t>(U16(at)), at += 2;
        return s;
    }
    const std::vector<std::uint8_t>& bytes_;
};

}  // namespace

ShellLinkInfo ReadShellLink(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    ShellLinkInfo link;
    Cursor c(bytes);
    // The length test comes first because std::equal reads the bytes without the cursor.
    if (!c.Has(0x4C, 0) || c.U32(0) != 0x4C || !std::equal(kLinkClsid, kLinkClsid + 16, bytes.begin() + 4))
        return link;
    link.flags = c.U32(0x14);
    link.showCommand = c.U32(0x3C);
    link.hotKey = static_cast<std::uint16_t>(c.U16(0x40));
    std::size_t at = 0x4C;
    // The list's size field leaves out its own two bytes: a list of 0x14 bytes moves `at` from
    // 0x4C to 0x62.
    if (link.flags & kHasTargetIdList)
        at += 2 + c.U16(at);
    if (link.flags & kHasLinkInfo) {
        const std::size_t info = at;
        const std::uint32_t size = c.U32(info);
        const std::uint32_t headerSize = c.U32(info + 4);
        const std::uint32_t infoFlags = c.U32(info + 8);
        if (!c.Has(size, info) || size < 0x1C)
            return link;
        if (infoFlags & 1) {   // VolumeIDAndLocalBasePath
            // The UTF-16 offsets exist only in a header of at least 0x24 bytes; in a shorter one
            // these positions belong to other data.
            if (headerSize >= 0x24 && c.U32(info + 0x1C))
                link.targetPath = c.UnicodeZ(info + c.U32(info + 0x1C));
            else
                link.targetPath = c.AnsiZ(info + c.U32(info + 0x10));
            if (headerSize >= 0x24 && c.U32(info + 0x20))
                link.targetPath += c.UnicodeZ(info + c.U32(info + 0x20));
            else if (c.U32(info + 0x18))
                link.targetPath += c.AnsiZ(info + c.U32(info + 0x18));
        }
        // Unlike the ID list's, this size includes its own field.
        at += size;
    }
    const bool unicode = (link.flags & kIsUnicode) != 0;
    // The count is in characters: 3 of them take 2 + 6 bytes as UTF-16. A count cut off by the end
    // reads as 0, but `at` then lies past the data and the length test fails.
    auto readString = [&](std::wstring& out) {
        const std::size_t count = c.U16(at);
        at += 2;
        const std::size_t length = unicode ? count * 2 : count;
        if (!c.Has(length, at))
            return false;
        if (unicode) {
            for (std::size_t i = 0; i < count; ++i)
                out += static_cast<wchar_t>(c.U16(at + 2 * i));
        } else {
            out = Widen(std::string(bytes.begin() + at, bytes.begin() + at + length), CP_ACP);
        }
        // Wine counts the terminating zero in; the format does not.
        out = out.substr(0, out.find(L'\0'));
        at += length;
        return true;
    };
    // The strings follow one another untagged, so this order must be the one in the file.
    const std::pair<ShellLinkFlag, std::wstring*> strings[] = {
        {kHasName, &link.description},     {kHasRelativePath, &link.relativePath},
        {kHasWorkingDir, &link.workingFolder}, {kHasArguments, &link.arguments},
        {kHasIconLocation, &link.iconLocation},
    };
    for (const auto& [flag, out] : strings)
        if ((link.flags & flag) && !readString(*out))
            return link;
    link.valid = true;
    return link;
}
