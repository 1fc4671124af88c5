#include "core/AppError.h"

#include <new>

std::wstring WithFullStop(std::wstring message)
{
    if (!message.empty() && message.back() > L'.')
        message += L'.';
    return message;
}

std::wstring FailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return L"Out of memory";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return std::wstring(what.begin(), what.end());
    } catch (...) {
        return L"Unexpected error";
    }
}
