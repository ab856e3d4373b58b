/*
 * Gives a test files of its own on disk by tying a uniquely named folder to the lifetime of an
 * object.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-platform-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it is given the string's own
        // buffer.
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code error;
        // With an error code, a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
