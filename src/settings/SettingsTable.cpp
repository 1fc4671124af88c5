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
                  KindHolds<SettingKind::Byte, std::uint8_t>() && KindHolds<SettingKind::String, std::wstring>() &&
                  KindHolds<SettingKind::Switch, std::optional<bool>>(),
              "SettingKind follows the order of SettingMember's types");

}  // namespace

std::int32_t NumberOf(const SettingRow& row, const stdconfig& settings)
{
    switch (KindOf(row)) {
    case SettingKind::Boolean: return settings.*std::get<bool stdconfig::*>(row.member) ? 1 : 0;
    case SettingKind::Integer: return settings.*std::get<std::int32_t stdconfig::*>(row.member);
    case SettingKind::Byte: return settings.*std::get<std::uint8_t stdconfig::*>(row.member);
    case SettingKind::String: break;
    case SettingKind::Switch: return settings.*std::get<std::optional<bool> stdconfig::*>(row.member) == true ? 1 : 0;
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
    case SettingKind::Switch: settings.*std::get<std::optional<bool> stdconfig::*>(row.member) = value != 0; break;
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
    switch (KindOf(row)) {
    case SettingKind::String: StoreText(row, settings, text); break;
    case SettingKind::Switch: {
        const std::optional<std::int32_t> value = ParseIniInteger(text);
        auto& field = settings.*std::get<std::optional<bool> stdconfig::*>(row.member);
        field = value ? std::optional<bool>(*value != 0) : std::nullopt;
        break;
    }
    default: StoreNumber(row, settings, IniToInteger(text, row.number)); break;
    }
}

std::wstring FileValue(const SettingRow& row, const stdconfig& settings)
{
    switch (KindOf(row)) {
    case SettingKind::Boolean:
    case SettingKind::Switch: return IniFromBool(NumberOf(row, settings) != 0);
    case SettingKind::String: return TextOf(row, settings);
    default: return IniFromInteger(NumberOf(row, settings));
    }
}

bool HasFileValue(const SettingRow& row, const stdconfig& settings)
{
    if (row.keptOutWhenEmpty)
        return !TextOf(row, settings).empty();
    return KindOf(row) != SettingKind::Switch ||
           (settings.*std::get<std::optional<bool> stdconfig::*>(row.member)).has_value();
}

void StoreEarlierFraming(stdconfig& settings, const std::wstring& framing, const std::wstring& keepAspect)
{
    if (!ParseIniInteger(framing) && IniToBool(keepAspect, false))
        settings.Framing = kFill;
}

stdconfig DefaultSettings()
{
    stdconfig settings;
    for (const SettingRow& row : kSettingRows) {
        switch (KindOf(row)) {
        case SettingKind::String: StoreText(row, settings, row.text); break;
        case SettingKind::Switch: break;
        default: StoreNumber(row, settings, row.number); break;
        }
    }
    return settings;
}
