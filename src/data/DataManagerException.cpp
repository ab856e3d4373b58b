/*
 * Builds the error in four forms; no constructor takes both a wrapped exception and a row id, so
 * whichever is not passed keeps its default, null or 0.
 */
#include "data/DataManagerException.h"

#include <utility>

DataManagerException::DataManagerException() : std::runtime_error("DataManagerException") {}

DataManagerException::DataManagerException(const std::string& message) : std::runtime_error(message) {}

DataManagerException::DataManagerException(const std::string& message, std::exception_ptr innerException)
    : std::runtime_error(message), inner_(std::move(innerException)) {}

DataManagerException::DataManagerException(const std::string& message, int32_t rowID)
    : std::runtime_error(message), rowID_(rowID) {}
