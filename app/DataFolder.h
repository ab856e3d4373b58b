#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/FolderLock.h"

namespace cardrow {

// The data folder of this run, settled before anything is written there and held for the run, so
// that one copy of the game at a time works on a folder.
class DataFolder {
public:
    // given is the --data-dir value. A given folder that cannot be made or written, or any folder
    // another copy of the game works on, stops the run: the result is empty and error is one line
    // naming the folder and the reason. When the default folder cannot be used the run goes on in
    // a stand-in folder that is removed at the end, and unsaved() says why nothing is saved.
    static std::unique_ptr<DataFolder> Claim(const std::optional<std::string>& given, std::string& error);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Why this run saves nothing; empty when it saves.
    const std::string& unsaved() const { return unsaved_; }

private:
    DataFolder() = default;

    std::unique_ptr<tessel::FolderLock> lock_;
    std::string standIn_;
    std::string unsaved_;
};

}  // namespace cardrow
