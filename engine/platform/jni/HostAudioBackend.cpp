#include "engine/platform/jni/HostAudioBackend.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

/// The backend the host pulls from. Its lock is held while a block is mixed, so a backend going
/// away waits for the block and is never mixed from afterwards.
struct PulledBackend {
    std::mutex lock;
    HostAudioBackend* current = nullptr;
};

PulledBackend& pulled() {
    static auto* instance = new PulledBackend(); // never destroyed: the host's thread may outlive exit
    return *instance;
}

} // namespace

HostAudioBackend::HostAudioBackend() : MixingBackend(kFormat) {
    PulledBackend& output = pulled();
    std::lock_guard<std::mutex> hold(output.lock);
    output.current = this;
}

HostAudioBackend::~HostAudioBackend() {
    PulledBackend& output = pulled();
    std::lock_guard<std::mutex> hold(output.lock);
    if (output.current == this) {
        output.current = nullptr;
    }
}

void HostAudioBackend::fillForHost(std::int16_t* out, std::size_t frames) {
    const std::size_t samples = frames * static_cast<std::size_t>(kFormat.channels);
    PulledBackend& output = pulled();
    std::lock_guard<std::mutex> hold(output.lock);
    if (output.current != nullptr) {
        output.current->fill(out, samples);
    } else {
        std::fill(out, out + samples, std::int16_t{0});
    }
}

} // namespace engine
