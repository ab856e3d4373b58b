#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

// The failure of every data-store operation. Row look-ups carry the id they missed.
class DataManagerException : public std::runtime_error {
public:
    DataManagerException();
    explicit DataManagerException(const std::string& message);
    DataManagerException(const std::string& message, std::exception_ptr innerException);
    DataManagerException(const std::string& message, int32_t rowID);

    // 0 unless the failure concerns a row the database was asked for.
    int32_t rowID() const { return rowID_; }
    // The failure this one wraps, or null.
    std::exception_ptr innerException() const { return inner_; }

private:
    int32_t rowID_ = 0;
    std::exception_ptr inner_;
};
