#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The user's settings, shared by every part of the program. All zero until the
// configuration file is loaded at the main window's first activation. Keys,
// defaults and dialog controls of the fields: settings/SettingsTable.h.
struct stdconfig {
    bool Flip = false;
    std::uint8_t Colors = 0;       // palette: 1 b/w, 2 red, 3 green, 4 blue, 5 colour
    bool Text = false;             // draw the caption
    std::wstring Text_value;
    std::int32_t FontColor = 0;    // 0x00BBGGRR
    std::wstring FontName;         // at most kFontNameMax characters
    std::int32_t FontSize = 0;     // points
    std::uint8_t FontStyle = 0;    // bit 0 bold, 1 italic, 2 underline, 3 strikeout
    std::int32_t TextPosX = 0;
    std::int32_t TextPosY = 0;
    bool RunParamEn = false;
    std::wstring RunParam;
    std::uint8_t Brightness = 0;
    std::uint8_t Contrast = 0;
    bool AutoRotate = false;       // turn photos upright by their Exif orientation
    bool Smooth = false;           // smooth scaling of bitmaps and JPEG pictures
    std::uint8_t Framing = 0;      // FramingKind (settings/Framing.h): stretch, fill or fit
    std::int32_t FitColor = 0;     // the bars beside a fitted picture, 0x00BBGGRR
    std::int32_t CropX = 0;        // where fill keeps its window in the excess, 0 to 100
    std::int32_t CropY = 0;
    // The HD background of the game's newer engine: written beside the
    // classic tiles when on; nothing while the game's liblist.gam decides.
    std::optional<bool> HdBackground;
    std::int32_t HdWidth = 0;      // the HD canvas; 0: the screen's size
    std::int32_t HdHeight = 0;
    // The full path of the picture last chosen, dropped or given to /setbg,
    // which the settings dialog previews and "Применить" converts.
    std::wstring LastPicture;
    // The language shown: "ru", "en", or Windows' display language when empty.
    std::wstring Language;
};

extern stdconfig Settings;

constexpr std::size_t kFontNameMax = 31;
constexpr std::uint8_t kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8;

inline std::wstring CutFontName(std::wstring name)
{
    if (name.size() > kFontNameMax)
        name.resize(kFontNameMax);
    return name;
}
