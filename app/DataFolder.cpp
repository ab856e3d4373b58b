/*
 * Settles which folder a run keeps its data in and locks it until the DataFolder is destroyed.
 * Claim tries the folder, points Application at it and only then takes the lock; a default folder
 * that cannot be used is replaced by a new temporary one. The application's identity has to be set
 * first, since it names the lock file and the temporary folder.
 */
#include "app/DataFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/platform/Application.h"

using tessel::Application;
using tessel::FolderLock;

namespace cardrow {

namespace {

// Why the folder cannot serve as a data folder: it cannot be made, or no file can be made in it.
std::optional<std::string> UseProblem(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::error_code ignored;
    // An error alone is not a refusal: if the folder is there anyway, the write test below
    // decides.
    if (error && !std::filesystem::is_directory(folder, ignored)) {
        return error.message();  // "File name too long" for a part over the system's limit, too
    }
    return Application::FolderWriteProblem(folder);
}

std::string LockPath(const std::string& folder) {
    return folder + "/" + Application::identity().name + ".lock";
}

}  // namespace

std::unique_ptr<DataFolder> DataFolder::Claim(const std::optional<std::string>& given, std::string& error) {
    std::unique_ptr<DataFolder> claimed(new DataFolder());
    std::string folder;
    if (given) {
        folder = *given;
        if (const auto problem = UseProblem(folder)) {
            error = "cannot use the data folder '" + folder + "': " + *problem;
            return nullptr;
        }
        Application::SetPersistentDataPath(folder);
    } else {
        Application::SetPersistentDataPath("");
        folder = Application::persistentDataPath();
        if (const auto problem = UseProblem(folder)) {
            std::string standIn =
                (std::filesystem::temp_directory_path() / (Application::identity().name + "-unsaved-XXXXXX"))
                    .string();
            // mkdtemp overwrites the six X's in place, so standIn must be writable and afterwards
            // holds the real name.
            if (mkdtemp(standIn.data()) == nullptr) {
                error = "cannot use the data folder '" + folder + "': " + *problem;
                return nullptr;
            }
            claimed->unsaved_ =
                "Data folder '" + folder + "' cannot be used (" + *problem + "); playing without saving";
            // Recorded before the lock is tried, so that returning nullptr below still removes the
            // folder through the destructor.
            claimed->standIn_ = standIn;
            folder = standIn;
            Application::SetPersistentDataPath(folder);
        }
    }
    claimed->lock_ = std::make_unique<FolderLock>(LockPath(folder));
    switch (claimed->lock_->state()) {
        case FolderLock::State::Held:
            return claimed;
        case FolderLock::State::HeldElsewhere:
            error = "the game is already running on the data folder '" + folder + "'";
            return nullptr;
        case FolderLock::State::Failed:
            break;
    }
    error = "cannot use the data folder '" + folder + "': " + claimed->lock_->reason();
    return nullptr;
}

DataFolder::~DataFolder() {
    // The lock file lies inside the folder removed next, so the lock goes first.
    lock_.reset();
    // Set only for a temporary folder; a given or default one is not deleted.
    if (!standIn_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(standIn_, ignored);
        Application::SetPersistentDataPath("");
    }
}

}  // namespace cardrow
