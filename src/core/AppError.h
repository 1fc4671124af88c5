#pragma once
#include <exception>
#include <string>

// A failure that ends the current operation and reaches the application's
// default error report; the message is exactly what the user is shown.
class AppError : public std::exception {
public:
    explicit AppError(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return "AppError"; }

private:
    std::wstring message_;
};

// What the default error report says of a failure: an AppError's own message,
// "Out of memory", another standard exception's description, and "Unexpected
// error" for anything else thrown.
std::wstring FailureMessage(std::exception_ptr failure);

// The error report adds a full stop when the last character sorts above '.',
// so "Stream read error" gains one and "... (.pcx)" or "...!" do not.
std::wstring WithFullStop(std::wstring message);
