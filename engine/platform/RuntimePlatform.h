#pragma once

namespace tessel {

// The kind of device and build the application runs as.
enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
    Android,
    IPhonePlayer,
};

}  // namespace tessel
