#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// The failure of the event server: a message and, optionally, the exception that caused it.
class EventsServerException : public std::runtime_error {
public:
    EventsServerException();
    explicit EventsServerException(const std::string& message);
    EventsServerException(const std::string& message, std::exception_ptr innerException);

    // The cause, or an empty pointer.
    std::exception_ptr InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};
