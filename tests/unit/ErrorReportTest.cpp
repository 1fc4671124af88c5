#include "core/AppError.h"

#include <gtest/gtest.h>

TEST(ErrorReport, AddsAFullStopAfterALetterOrDigit)
{
    struct Case {
        const wchar_t* message;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"Stream read error", L"Stream read error."},
        {L"I/O error 32", L"I/O error 32."},
        {L"Unable to write to C:\\Games\\CS\\Velmora.cfg", L"Unable to write to C:\\Games\\CS\\Velmora.cfg."},
        {L"Ошибка записи", L"Ошибка записи."},
        {L"Unknown picture file extension (.pcx)", L"Unknown picture file extension (.pcx)"},
        {L"Done.", L"Done."},
        {L"Trailing blank ", L"Trailing blank "},
        {L"Stop!", L"Stop!"},
        {L"Comma,", L"Comma,"},
        {L"Dash-", L"Dash-"},
        {L"Slash/", L"Slash/."},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithFullStop(c.message), c.shown);
}
