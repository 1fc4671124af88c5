#include "settings/SettingsTable.h"

#include <type_traits>

#include "settings/IniValues.h"

namespace {

template <SettingKind kind, typename T>
constexpr bool KindHolds()
{
    return std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), SettingMember>, T stdconfig::*>;
}
static_assert(KindHolds<SettingKind::Boolean, bool>() && KindHolds<SettingKind::Integer, std::int32_t>() &&
                  KindHolds<SettingKind::Byte, std::uint8_t>() && KindHolds<SettingKind::String, std::wstring>(),
              "SettingKind follows the order of SettingMember's types");

}  // namespace

std::int32_t NumberOf(const SettingRow& row, const stdconfig& settings)
{
    switch (KindOf(row)) {
    case SettingKind::Boolean: return settings.*std::get<bool stdconfig::*>(row.member) ? 1 : 0;
    case SettingKind::Integer: return settings.*std::get<std::int32_t stdconfig::*>(row.member);
    case SettingKind::Byte: return settings.*std::get<std::uint8_t stdconfig::*>(row.member);
    case SettingKind::String: break;
    }
    return 0;
}

void StoreNumber(const SettingRow& row, stdconfig& settings, std::int32_t value)
{
    switch (KindOf(row)) {
    case SettingKind::Boolean: settings.*std::get<bool stdconfig::*>(row.member) = value != 0; break;
    case SettingKind::Integer: settings.*std::get<std::int32_t stdconfig::*>(row.member) = value; break;
    case SettingKind::Byte: settings.*std::get<std::uint8_t stdconfig::*>(row.member) = LowByte(value); break;
    case SettingKind::String: break;
    }
}

std::wstring TextOf(const SettingRow& row, const stdconfig& settings)
{
    if (KindOf(row) != SettingKind::String)
        return {};
    return settings.*std::get<std::wstring stdconfig::*>(row.member);
}

void StoreText(const SettingRow& row, stdconfig& settings, std::wstring text)
{
    if (KindOf(row) != SettingKind::String)
        return;
    if (row.maxLength != kAnyLength && text.size() > row.maxLength)
        text.resize(row.maxLength);
    settings.*std::get<std::wstring stdconfig::*>(row.member) = std::move(text);
}

std::wstring FileReadDefault(const SettingRow& row)
{
    return KindOf(row) == SettingKind::String ? row.text : L"";
}

void StoreFileValue(const SettingRow& row, stdconfig& settings, const std::wstring& text)
{
    if (KindOf(row) == SettingKind::String)
        StoreText(row, settings, text);
    else
        StoreNumber(row, settings, IniToInteger(text, row.number));
}

std::wstring FileValue(const SettingRow& row, const stdconfig& settings)
{
    switch (KindOf(row)) {
    case SettingKind::Boolean: return IniFromBool(NumberOf(row, settings) != 0);
    case SettingKind::String: return TextOf(row, settings);
    default: return IniFromInteger(NumberOf(row, settings));
    }
}

stdconfig DefaultSettings()
{
    stdconfig settings;
    for (const SettingRow& row : kSettingRows) {
        if (KindOf(row) == SettingKind::String)
            StoreText(row, settings, row.text);
        else
            StoreNumber(row, settings, row.number);
    }
    return settings;
}
