#include "core/AppError.h"

std::wstring WithFullStop(std::wstring message)
{
    if (!message.empty() && message.back() > L'.')
        message += L'.';
    return message;
}
