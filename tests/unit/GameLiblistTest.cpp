#include "game/GameLiblist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool TurnsOn(const std::string& text)
{
    return LiblistTurnsHdOn(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string With(const std::string& text, bool on)
{
    const std::vector<std::uint8_t> out =
        LiblistWithHd(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), on);
    return std::string(out.begin(), out.end());
}

const char kGame[] = "game \"Counter-Strike\"\r\nurl_info \"www.counter-strike.net\"\r\n";

}  // namespace

TEST(GameLiblist, ReadsTheLastHdBackgroundLine)
{
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"", false},
        {"game \"Counter-Strike\"\r\n", false},
        {"hd_background \"1\"\r\n", true},
        {"hd_background 1", true},
        {"  HD_Background\t\"1\"  // the new menu\n", true},
        {"hd_background \"0\"\r\n", false},
        {"hd_background \"01\"\r\n", false},
        {"hd_background \"1 \"\r\n", false},
        {"hd_background\r\n", false},
        {"hd_background \"1\"\r\nhd_background \"0\"\r\n", false},
        {"hd_background \"0\"\nhd_background \"1\"", true},
        {"// hd_background \"1\"\r\n", false},
        {"hd_backgrounds \"1\"\r\n", false},
        {"description \"hd_background 1\"\r\n", false},
        {"hd_background \"1", true},
        {"\"hd_background\" \"1\"\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurnsOn(c.text), c.on) << c.text;
    const std::string withNul = std::string("game \"a\0b\"\n", 11) + "hd_background \"1\"";
    EXPECT_TRUE(TurnsOn(withNul));
    EXPECT_FALSE(LiblistTurnsHdOn(nullptr, 0));
}

// Only the value of the switch changes; a file without it gains a line in
// its own line ends.
TEST(GameLiblist, EditsKeepEveryOtherByte)
{
    const struct {
        std::string before;
        bool on;
        std::string after;
    } cases[] = {
        {std::string(kGame) + "hd_background \"0\"\r\n", true, std::string(kGame) + "hd_background \"1\"\r\n"},
        {std::string(kGame) + "hd_background \"1\"\r\n", false, std::string(kGame) + "hd_background \"0\"\r\n"},
        {"hd_background 0 // off\n", true, "hd_background \"1\" // off\n"},
        {"  HD_BACKGROUND\t\"\"\n", true, "  HD_BACKGROUND\t\"1\"\n"},
        {"hd_background\r\n", true, "hd_background \"1\"\r\n"},
        {"hd_background \"0", true, "hd_background \"1\""},
        {"hd_background 0\nhd_background 1\n", false, "hd_background \"0\"\nhd_background \"0\"\n"},
        {kGame, true, std::string(kGame) + "hd_background \"1\"\r\n"},
        {"game \"cs\"\nurl \"x\"\n", true, "game \"cs\"\nurl \"x\"\nhd_background \"1\"\n"},
        {"game \"cs\"\r\nurl \"x\"", true, "game \"cs\"\r\nurl \"x\"\r\nhd_background \"1\"\r\n"},
        {"game \"cs\"", false, "game \"cs\"\r\nhd_background \"0\"\r\n"},
        {"", true, "hd_background \"1\"\r\n"},
        {"description \"hd_background 0\"\n", true, "description \"hd_background 0\"\nhd_background \"1\"\n"},
        {"// hd_background \"0\"\n", true, "// hd_background \"0\"\nhd_background \"1\"\n"},
    };
    for (const auto& c : cases) {
        const std::string after = With(c.before, c.on);
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(TurnsOn(after), c.on) << c.before;
    }
}
