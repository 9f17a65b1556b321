#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/platform/jni/HostAudioBackend.h"

using namespace engine;

namespace {

constexpr std::size_t kFrames = 512;

/// One block as the host pulls it, from a buffer full of a mark so that unwritten samples show.
std::vector<std::int16_t> pull() {
    std::vector<std::int16_t> block(kFrames * 2, 7);
    HostAudioBackend::fillForHost(block.data(), kFrames);
    return block;
}

bool silent(const std::vector<std::int16_t>& block) {
    return std::all_of(block.begin(), block.end(), [](std::int16_t sample) { return sample == 0; });
}

AudioFile tone() {
    return {"tone.mp3", PIM_SOURCE_DIR "/tests/audio/fixtures/tone.mp3"};
}

} // namespace

TEST(HostAudioBackend, TheHostPullsTheNewestBackendAndSilenceWhenThereIsNone) {
    EXPECT_TRUE(silent(pull()));
    auto first = std::make_unique<HostAudioBackend>();
    EXPECT_TRUE(silent(pull()));
    ASSERT_TRUE(first->playEffect(tone(), 1, true));
    EXPECT_FALSE(silent(pull()));

    // A backend made later is the one pulled; the older one going away leaves it so.
    auto second = std::make_unique<HostAudioBackend>();
    EXPECT_TRUE(silent(pull()));
    first.reset();
    ASSERT_TRUE(second->playEffect(tone(), 2, false));
    EXPECT_FALSE(silent(pull()));
    second->stopEffect(2);
    EXPECT_TRUE(silent(pull()));
    second.reset();
    EXPECT_TRUE(silent(pull()));
}

TEST(HostAudioBackend, BackendsComeAndGoWhileTheHostThreadPulls) {
    std::atomic<bool> pulling{true};
    std::thread host([&pulling] {
        while (pulling) {
            pull();
        }
    });
    for (unsigned round = 1; round <= 40; ++round) {
        HostAudioBackend backend;
        EXPECT_TRUE(backend.playEffect(tone(), round, true));
        std::this_thread::yield();
    }
    pulling = false;
    host.join();
    EXPECT_TRUE(silent(pull()));
}
