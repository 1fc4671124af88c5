#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "settings/Framing.h"
#include "settings/Palette.h"
#include "settings/Settings.h"

// The settings record as the configuration file and the settings dialog see
// it: one row a field, in the order of its keys in section Config. Defaults,
// the load and the save, and the dialog's fill and read-back all go by it.

// The field of a row. Its type is the row's kind, which decides how a value
// is read and written and how it is narrowed into the field:
enum class SettingKind {
    Boolean,  // bool: an integer that is not 0; written "1" or "0"
    Integer,  // std::int32_t: all 32 bits
    Byte,     // std::uint8_t: the low 8 bits (261 gives 5, -1 gives 255)
    String,   // std::wstring: as read, cut to the row's length limit
    Switch,   // std::optional<bool>: a Boolean, or nothing while the key is absent
              // (or no integer), which the file then never gains
};
using SettingMember = std::variant<bool stdconfig::*, std::int32_t stdconfig::*, std::uint8_t stdconfig::*,
                                   std::wstring stdconfig::*, std::optional<bool> stdconfig::*>;

// The control of the settings dialog that shows a field, by its name in the
// form. Radio buttons are named by a pattern, with the number in place of %d.
enum class DialogControl { None, CheckBox, RadioButtons, TrackBar, SpinEdit, Edit };
struct SettingControl {
    DialogControl kind = DialogControl::None;
    const wchar_t* name = nullptr;
};

struct SettingRow {
    const wchar_t* key;
    SettingMember member;
    std::int32_t number;    // default of a Boolean, integer or byte field (a switch has none)
    const wchar_t* text;    // default of a string field
    std::size_t maxLength;  // a string field's limit; kAnyLength for none
    SettingControl control;
    // A palette preset (settings/win/Presets.h) holds the field too, under
    // the same key; a preset section without the key gives presetNumber.
    bool inPreset = false;
    std::int32_t presetNumber = 0;
    // An empty string that the file does not hold stays out of it.
    bool keptOutWhenEmpty = false;
};

constexpr std::size_t kAnyLength = 0;

constexpr SettingRow BooleanKey(const wchar_t* key, bool stdconfig::*member, bool def, SettingControl control = {})
{
    return {key, member, def ? 1 : 0, nullptr, kAnyLength, control};
}
constexpr SettingRow IntegerKey(const wchar_t* key, std::int32_t stdconfig::*member, std::int32_t def,
                                SettingControl control = {})
{
    return {key, member, def, nullptr, kAnyLength, control};
}
constexpr SettingRow ByteKey(const wchar_t* key, std::uint8_t stdconfig::*member, std::uint8_t def,
                             SettingControl control = {})
{
    return {key, member, def, nullptr, kAnyLength, control};
}
constexpr SettingRow SwitchKey(const wchar_t* key, std::optional<bool> stdconfig::*member)
{
    return {key, member, 0, nullptr, kAnyLength, {}};
}
constexpr SettingRow StringKey(const wchar_t* key, std::wstring stdconfig::*member, const wchar_t* def,
                               std::size_t maxLength, SettingControl control = {})
{
    return {key, member, 0, def, maxLength, control};
}

// The row of a byte field that a palette preset holds too; a preset section
// without its key gives `presetDefault`, the field's own default unless given.
constexpr SettingRow InPreset(SettingRow row, std::int32_t presetDefault)
{
    row.inPreset = true;
    row.presetNumber = presetDefault;
    return row;
}
constexpr SettingRow InPreset(SettingRow row) { return InPreset(row, row.number); }

constexpr SettingRow KeptOutWhenEmpty(SettingRow row)
{
    row.keptOutWhenEmpty = true;
    return row;
}

// The four font fields have no control: the dialog's font choice sets them.
inline constexpr SettingRow kSettingRows[] = {
    BooleanKey(L"Flip", &stdconfig::Flip, false, {DialogControl::CheckBox, L"CheckBox3"}),
    // A preset without a palette number has the colour palette.
    InPreset(ByteKey(L"Colors", &stdconfig::Colors, kBlue, {DialogControl::RadioButtons, L"radiobutton%d"}), kColour),
    BooleanKey(L"Text", &stdconfig::Text, false, {DialogControl::CheckBox, L"CheckBox4"}),
    StringKey(L"Text_value", &stdconfig::Text_value, L"", kAnyLength, {DialogControl::Edit, L"Edit2"}),
    IntegerKey(L"font.color", &stdconfig::FontColor, 0xFFFFFF),
    StringKey(L"font.name", &stdconfig::FontName, L"Arial", kFontNameMax),
    IntegerKey(L"font.size", &stdconfig::FontSize, 12),
    ByteKey(L"font.style", &stdconfig::FontStyle, 0),
    IntegerKey(L"textpos.x", &stdconfig::TextPosX, 15, {DialogControl::SpinEdit, L"SpinEdit1"}),
    IntegerKey(L"textpos.y", &stdconfig::TextPosY, 15, {DialogControl::SpinEdit, L"SpinEdit2"}),
    StringKey(L"RunParam", &stdconfig::RunParam,
              L"- console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd", kAnyLength,
              {DialogControl::Edit, L"Edit1"}),
    InPreset(ByteKey(L"Brightness", &stdconfig::Brightness, 50, {DialogControl::TrackBar, L"TrackBar2"})),
    InPreset(ByteKey(L"Contrast", &stdconfig::Contrast, 3, {DialogControl::TrackBar, L"TrackBar1"})),
    BooleanKey(L"RunParamEn", &stdconfig::RunParamEn, true, {DialogControl::CheckBox, L"CheckBox6"}),
    BooleanKey(L"AutoRotate", &stdconfig::AutoRotate, true, {DialogControl::CheckBox, L"CheckBox7"}),
    BooleanKey(L"Smooth", &stdconfig::Smooth, false, {DialogControl::CheckBox, L"CheckBox8"}),
    // The framing controls stand beside the preview, and the crop anchor is
    // set by dragging the picture in it.
    ByteKey(L"Framing", &stdconfig::Framing, kStretch),
    IntegerKey(L"FitColor", &stdconfig::FitColor, 0),
    IntegerKey(L"CropX", &stdconfig::CropX, kCropCentre),
    IntegerKey(L"CropY", &stdconfig::CropY, kCropCentre),
    // Without the key the HD background follows the game's liblist.gam; the
    // "HD-фон" tab shows and sets it.
    SwitchKey(L"HdBackground", &stdconfig::HdBackground),
    IntegerKey(L"HdWidth", &stdconfig::HdWidth, 0),
    IntegerKey(L"HdHeight", &stdconfig::HdHeight, 0),
    StringKey(L"LastPicture", &stdconfig::LastPicture, L"", kAnyLength),
    // Empty follows Windows; the "Основные" tab shows and sets it.
    KeptOutWhenEmpty(StringKey(L"Language", &stdconfig::Language, L"", kAnyLength)),
};

inline SettingKind KindOf(const SettingRow& row) { return static_cast<SettingKind>(row.member.index()); }

// True when the row stands for the field.
template <typename T>
bool Holds(const SettingRow& row, T stdconfig::*member)
{
    return row.member == SettingMember(member);
}

// A Boolean, integer, byte or set switch field as a number (a Boolean is 0
// or 1); 0 for a string or a switch without a value.
std::int32_t NumberOf(const SettingRow& row, const stdconfig& settings);
// Stores a number into a Boolean, integer or byte field, narrowed by its kind.
void StoreNumber(const SettingRow& row, stdconfig& settings, std::int32_t value);
// A string field; empty for the others.
std::wstring TextOf(const SettingRow& row, const stdconfig& settings);
// Stores a text into a string field, cut to the row's limit.
void StoreText(const SettingRow& row, stdconfig& settings, std::wstring text);

// The default that the read of the row's key passes on: the default text of
// a string; the empty text for the others, whose default comes in when the
// text read is no integer.
std::wstring FileReadDefault(const SettingRow& row);
// Stores what the read of the row's key gave into its field, converted and
// narrowed by its kind.
void StoreFileValue(const SettingRow& row, stdconfig& settings, const std::wstring& text);
// The field as the file holds it.
std::wstring FileValue(const SettingRow& row, const stdconfig& settings);
// False for a switch without a value and for an empty string kept out: its
// key stays out of a file that does not hold it yet.
bool HasFileValue(const SettingRow& row, const stdconfig& settings);

// A file of an earlier version has only the switch KeepAspect, which meant
// fill: with it on and no Framing that is an integer, the framing is fill.
// `framing` and `keepAspect` are what the reads of the two keys gave (empty
// for a missing key).
void StoreEarlierFraming(stdconfig& settings, const std::wstring& framing, const std::wstring& keepAspect);

// What a load without a configuration file gives.
stdconfig DefaultSettings();
