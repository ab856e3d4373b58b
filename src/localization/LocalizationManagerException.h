#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// A lookup the localization cannot answer: no such key, no column for the chosen language, or a
// text that is not an array. what() is the message text exactly.
class LocalizationManagerException : public std::runtime_error {
public:
    LocalizationManagerException();
    explicit LocalizationManagerException(const std::string& message);
    LocalizationManagerException(const std::string& message, std::exception_ptr inner);

    // The failure this one was raised for, or null.
    std::exception_ptr InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};
