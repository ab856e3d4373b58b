#pragma once

#include <string>

#include "frame/VareBehavior.h"

// Copies the metrics database of an earlier installation into "metrics.bytes" when there is none
// yet, then loads the scene "Main". Runs once, on its first frame; it must run before the metrics
// store opens its file. An existing "metrics.bytes" is never replaced.
class DatabaseImporter : public VareBehavior {
public:
    // Where the first installations kept their database: an Android path, so empty on the desktop,
    // where a file at that place may belong to anybody. An empty path skips that step silently.
#if defined(__ANDROID__)
    std::string legacyDatabasePath = "/data/data/ru.tarnwell.quillet/app_data/data.db";
#else
    std::string legacyDatabasePath;
#endif

    void Start() override;

private:
    // Logs whether source exists and copies it when no metrics file exists yet.
    void ImportFrom(const std::string& source, const std::string& label, const std::string& metricsPath);
};
