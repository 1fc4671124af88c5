#include "core/AppError.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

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

TEST(ErrorReport, NamesEveryKindOfFailure)
{
    struct Case {
        std::exception_ptr failure;
        const wchar_t* message;
    };
    const Case cases[] = {
        {std::make_exception_ptr(AppError(L"Disk full")), L"Disk full"},
        {std::make_exception_ptr(std::bad_alloc()), L"Out of memory"},
        {std::make_exception_ptr(std::runtime_error("vector too long")), L"vector too long"},
        {std::make_exception_ptr(42), L"Unexpected error"},
        {std::make_exception_ptr(std::wstring(L"thrown text")), L"Unexpected error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureMessage(c.failure), c.message);
}
