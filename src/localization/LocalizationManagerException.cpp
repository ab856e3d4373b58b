/*
 * Builds the exception by handing the message unchanged to std::runtime_error; only the
 * constructor with an inner exception fills inner_, and the others leave it null.
 */
#include "localization/LocalizationManagerException.h"

#include <utility>

LocalizationManagerException::LocalizationManagerException() : std::runtime_error("") {}

LocalizationManagerException::LocalizationManagerException(const std::string& message)
    : std::runtime_error(message) {}

LocalizationManagerException::LocalizationManagerException(const std::string& message,
                                                           std::exception_ptr inner)
    : std::runtime_error(message), inner_(std::move(inner)) {}
