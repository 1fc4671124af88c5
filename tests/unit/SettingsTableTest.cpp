#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::string Show(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::vector<std::wstring> FileLines(const stdconfig& settings)
{
    std::vector<std::wstring> lines;
    for (const SettingRow& row : kSettingRows)
        if (HasFileValue(row, settings))
            lines.push_back(std::wstring(row.key) + L"=" + FileValue(row, settings));
    return lines;
}

// What the load stores for `text` read from the row's key, as the save writes it.
std::wstring Loaded(const SettingRow& row, const std::wstring& text)
{
    stdconfig settings;
    StoreFileValue(row, settings, text);
    return FileValue(row, settings);
}

template <typename T>
const SettingRow& RowOf(T stdconfig::*member)
{
    for (const SettingRow& row : kSettingRows)
        if (Holds(row, member))
            return row;
    ADD_FAILURE() << "a field without a row";
    return kSettingRows[0];
}

}  // namespace

TEST(SettingsTable, DefaultsAreTheTwentyThreeLinesOfAFirstRun)
{
    const std::vector<std::wstring> firstRun = {
        L"Flip=0",
        L"Colors=4",
        L"Text=0",
        L"Text_value=",
        L"font.color=16777215",
        L"font.name=Arial",
        L"font.size=12",
        L"font.style=0",
        L"textpos.x=15",
        L"textpos.y=15",
        L"RunParam=- console -game cstrike -w 800 -gl -noforcemaccel -noforcemparms -noforcemsbd",
        L"Brightness=50",
        L"Contrast=3",
        L"RunParamEn=1",
        L"AutoRotate=1",
        L"Smooth=0",
        L"Framing=0",
        L"FitColor=0",
        L"CropX=50",
        L"CropY=50",
        L"HdWidth=0",
        L"HdHeight=0",
        L"LastPicture=",
    };
    EXPECT_EQ(FileLines(DefaultSettings()), firstRun);

    // A load that finds no key gives every field its default.
    stdconfig loaded;
    for (const SettingRow& row : kSettingRows)
        StoreFileValue(row, loaded, FileReadDefault(row));
    EXPECT_EQ(FileLines(loaded), firstRun);
}

// KeepAspect=1 of an earlier version reads as fill while the file has no
// Framing of its own; the key itself is no row, so it is never written.
TEST(SettingsTable, AnEarlierKeepAspectReadsAsFill)
{
    const struct {
        const wchar_t* framing;
        const wchar_t* keepAspect;
        int want;
    } cases[] = {
        {L"", L"1", kFill},   {L"", L"2", kFill},  {L"", L"0", kStretch}, {L"", L"", kStretch},
        {L"0", L"1", kStretch}, {L"2", L"1", kFit}, {L"abc", L"1", kFill}, {L"2", L"", kFit},
    };
    for (auto c : cases) {
        stdconfig settings = DefaultSettings();
        StoreFileValue(RowOf(&stdconfig::Framing), settings, c.framing);
        StoreEarlierFraming(settings, c.framing, c.keepAspect);
        EXPECT_EQ(settings.Framing, c.want) << "Framing=" << c.framing << " KeepAspect=" << c.keepAspect;
    }
    for (const SettingRow& row : kSettingRows)
        EXPECT_STRNE(row.key, L"KeepAspect");
}

// The language follows Windows while the key is empty, and a file gains the
// key only once the player chooses one.
TEST(SettingsTable, AnEmptyLanguageStaysOutOfTheFile)
{
    const SettingRow& row = RowOf(&stdconfig::Language);
    stdconfig settings = DefaultSettings();
    EXPECT_EQ(settings.Language, L"");
    EXPECT_FALSE(HasFileValue(row, settings));
    for (const wchar_t* chosen : {L"ru", L"en"}) {
        settings.Language = chosen;
        EXPECT_TRUE(HasFileValue(row, settings));
        EXPECT_EQ(FileValue(row, settings), chosen);
    }
}

TEST(SettingsTable, EveryRowHasItsOwnKeyAndField)
{
    std::set<std::wstring> keys;
    for (const SettingRow& row : kSettingRows) {
        EXPECT_TRUE(keys.insert(row.key).second) << Show(row.key);
        int rowsOfField = 0;
        for (const SettingRow& other : kSettingRows)
            rowsOfField += other.member == row.member;
        EXPECT_EQ(rowsOfField, 1) << Show(row.key);
    }
}

// Every value a field can hold comes back from the file as it was saved, and
// through the dialog's copy into a control and back.
TEST(SettingsTable, EveryRowRoundTripsThroughTheFileAndTheDialog)
{
    for (const SettingRow& row : kSettingRows) {
        std::vector<std::wstring> values;
        switch (KindOf(row)) {
        case SettingKind::Boolean:
        case SettingKind::Switch: values = {L"0", L"1"}; break;
        case SettingKind::Integer: values = {L"0", L"1", L"-1", L"800", L"2147483647", L"-2147483648"}; break;
        case SettingKind::Byte: values = {L"0", L"1", L"4", L"17", L"100", L"255"}; break;
        case SettingKind::String:
            values = {L"", L"Arial", L"Привет, мир", L" -game cstrike = 1 ", std::wstring(31, L'x')};
            break;
        }
        for (const std::wstring& value : values) {
            stdconfig loaded;
            StoreFileValue(row, loaded, value);
            EXPECT_EQ(FileValue(row, loaded), value) << Show(row.key);
            stdconfig copied;
            if (KindOf(row) == SettingKind::String)
                StoreText(row, copied, TextOf(row, loaded));
            else
                StoreNumber(row, copied, NumberOf(row, loaded));
            EXPECT_EQ(FileValue(row, copied), value) << Show(row.key);
        }
    }
}

TEST(SettingsTable, WhatIsReadIsNarrowedByTheKindOfItsField)
{
    struct Case {
        const wchar_t* read;
        const wchar_t* stored;  // null: the row's default
    };
    const Case booleans[] = {
        {L"1", L"1"}, {L"2", L"1"}, {L"-1", L"1"}, {L"0x10", L"1"}, {L"256", L"1"}, {L"0", L"0"},
        {L"true", nullptr}, {L"yes", nullptr}, {L"", nullptr},
    };
    const Case integers[] = {
        {L"-$10", L"-16"}, {L"0xFFFFFFFF", L"-1"}, {L"2147483647", L"2147483647"}, {L"+5", L"5"},
        {L"2147483648", nullptr}, {L"3.0", nullptr}, {L"- 5", nullptr}, {L"", nullptr},
    };
    const Case bytes[] = {
        {L"261", L"5"}, {L"-1", L"255"}, {L"257", L"1"}, {L"17", L"17"}, {L"-256", L"0"}, {L"200", L"200"},
        {L"0x3", L"3"}, {L"$3", L"3"}, {L"x3", L"3"}, {L"abc", nullptr}, {L"3.0", nullptr}, {L"", nullptr},
    };
    for (const SettingRow& row : kSettingRows) {
        const std::wstring def = FileValue(row, DefaultSettings());
        auto check = [&](const Case& c) {
            EXPECT_EQ(Loaded(row, c.read), c.stored ? c.stored : def)
                << Show(row.key) << " read " << Show(c.read);
        };
        switch (KindOf(row)) {
        case SettingKind::Boolean:
        case SettingKind::Switch:   // one that is not a number is absent, which reads as off
            for (const Case& c : booleans)
                check(c);
            break;
        case SettingKind::Integer:
            for (const Case& c : integers)
                check(c);
            break;
        case SettingKind::Byte:
            for (const Case& c : bytes)
                check(c);
            break;
        case SettingKind::String: {
            // As read, an empty value too; cut only where the field has a limit.
            const std::wstring caption(3000, L'c');
            const std::wstring kept = row.maxLength == kAnyLength ? caption : caption.substr(0, row.maxLength);
            EXPECT_EQ(Loaded(row, caption), kept) << Show(row.key);
            EXPECT_EQ(Loaded(row, L""), L"") << Show(row.key);
            EXPECT_EQ(FileReadDefault(row), def) << Show(row.key);
            break;
        }
        }
    }
    // The dialog's values are narrowed by the same rules.
    stdconfig settings;
    StoreNumber(RowOf(&stdconfig::Brightness), settings, 300);
    EXPECT_EQ(settings.Brightness, 44);
    StoreNumber(RowOf(&stdconfig::RunParamEn), settings, 7);
    EXPECT_TRUE(settings.RunParamEn);
    StoreText(RowOf(&stdconfig::FontName), settings, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    EXPECT_EQ(settings.FontName, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
}

TEST(SettingsTable, DialogControlsFitTheKindOfTheirField)
{
    for (const SettingRow& row : kSettingRows) {
        SettingKind expected = KindOf(row);
        switch (row.control.kind) {
        case DialogControl::None: continue;
        case DialogControl::CheckBox: expected = SettingKind::Boolean; break;
        case DialogControl::RadioButtons:
        case DialogControl::TrackBar: expected = SettingKind::Byte; break;
        case DialogControl::SpinEdit: expected = SettingKind::Integer; break;
        case DialogControl::Edit: expected = SettingKind::String; break;
        }
        EXPECT_EQ(KindOf(row), expected) << Show(row.key);
        EXPECT_NE(row.control.name, nullptr) << Show(row.key);
    }
    // The font fields are set by the font choice, not by a control.
    for (const SettingRow& row : kSettingRows)
        if (std::wstring(row.key).compare(0, 5, L"font.") == 0)
            EXPECT_EQ(row.control.kind, DialogControl::None) << Show(row.key);
}
