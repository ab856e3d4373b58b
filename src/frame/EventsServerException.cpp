/*
 * Builds the exception in three forms; only the one that takes an exception_ptr sets the cause, so
 * InnerException() is empty after the others.
 */
#include "frame/EventsServerException.h"

EventsServerException::EventsServerException()
    : std::runtime_error("Exception of type 'EventsServerException' was thrown.") {}

EventsServerException::EventsServerException(const std::string& message) : std::runtime_error(message) {}

EventsServerException::EventsServerException(const std::string& message, std::exception_ptr innerException)
    : std::runtime_error(message), inner_(std::move(innerException)) {}
