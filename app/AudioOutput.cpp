/*
 * Opens the SDL mixer backend at construction and registers it with the engine's static Audio,
 * then clears that registration at destruction.
 */
#include "app/AudioOutput.h"

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Debug.h"

namespace cardrow {

AudioOutput::AudioOutput(AudioDevice device) {
    if (device == AudioDevice::None) {
        return;
    }
    std::string error;
    device_ = tessel::SdlMixerAudioBackend::Open(error);
    if (!device_) {
        tessel::Debug::LogWarning("No audio device, the game runs silent: " + error);
        return;
    }
    tessel::Audio::SetBackend(device_);
    tessel::Debug::Log("Audio on the '" + device_->driver() + "' driver");
}

AudioOutput::~AudioOutput() {
    // Nothing was registered when the open failed or was not asked for, so there is nothing to
    // clear.
    if (device_) {
        tessel::Audio::SetBackend(nullptr);
    }
}

}  // namespace cardrow
