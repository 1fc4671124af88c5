#pragma once
#include <functional>
#include <string>

#include "core/AppError.h"

// What a call throws as the user would see it; empty when it succeeds.
inline std::wstring ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppError& e) {
        return e.Message();
    }
    return L"";
}
