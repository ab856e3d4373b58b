#pragma once

#include <filesystem>

namespace tessel {

enum class WorkingFileResult {
    Copied,          // the shipped database was copied into the working file
    AlreadyPresent,  // the working file exists and was left as it is
    NoShippedFile,   // neither exists; opening the working file will create an empty database
};

// Makes the working database file ready before it is opened: when it does not exist and the
// shipped one does, copies the shipped file into it (creating its folder). The copy is written
// beside it under a temporary name, flushed to storage and then renamed, so a stop at any moment
// leaves either no working file or a complete one. An existing working file is never replaced.
// Throws std::filesystem::filesystem_error, naming the file, when the copy fails.
WorkingFileResult PrepareWorkingFile(const std::filesystem::path& shippedPath,
                                     const std::filesystem::path& workingPath);

// Removes the journal files ("-journal", "-wal", "-shm") left beside a database path whose file is
// not there (deleted or moved away without them): SQLite would play them into a new file made under
// that name. Call it before putting a file there.
void RemoveOrphanedJournals(const std::filesystem::path& databasePath);

}  // namespace tessel
