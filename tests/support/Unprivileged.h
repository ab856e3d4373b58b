#pragma once

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// Runs body in a child process that file permissions bind. A process with root's powers writes
// into read-only files and folders, so there the child first becomes the user "nobody", and the
// folder body works in is handed to that user. body's text comes back to the caller; the child's
// failures do not reach the test by themselves, so put what the test checks into that text.
// Afterwards the folder's permissions are opened again, so it can be removed. Empty when no such
// child could be made (root, but unable to change user).
std::optional<std::string> RunWithoutPrivileges(const std::string& folder,
                                                const std::function<std::string()>& body);

}  // namespace testing_support
