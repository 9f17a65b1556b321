// The music loops sample-exactly as the game plays it. Decoded through mpg123 as the game decodes
// it, each track must give exactly its loop: the encoder's delay and padding are recorded in the file
// and taken off, so the last sample of the loop runs on into the first with no quiet gap and no jump,
// and a looping play goes from one to the other.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SoundMixer.h"
#include "engine/audio/SoundStream.h"
#include "engine/base/FileUtils.h"

namespace {

const std::string kAssets = PIM_ASSETS;
constexpr int kRate = 22050;

struct Loop {
    const char* file;
    std::size_t samples; // eight bars at the track's tempo
};

const Loop kLoops[] = {{"BGM_Title.mp3", 330750}, {"BGM_InGame.mp3", 378000}, {"BGM_Result.mp3", 504000}};

// Quieter than this (-54 dBFS) a sample counts as silence.
constexpr int kQuiet = 64;

// The longest run of quiet samples among x[from], x[from + 1], ... x[to - 1], indices taken round
// the loop.
std::size_t longestQuietRun(const std::vector<std::int16_t>& x, long from, long to) {
    const long n = static_cast<long>(x.size());
    std::size_t run = 0;
    std::size_t longest = 0;
    for (long i = from; i < to; ++i) {
        run = std::abs(x[static_cast<std::size_t>(((i % n) + n) % n)]) < kQuiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The tracks' own rate and channel count, so nothing is resampled.
const engine::OutputFormat kNative{kRate, 1};

engine::SoundBytes readAsset(const std::string& file) {
    auto bytes = engine::FileUtils::readFile(kAssets + "/" + file);
    EXPECT_TRUE(bytes) << file;
    return std::make_shared<const std::vector<std::uint8_t>>(bytes ? std::move(*bytes)
                                                                   : std::vector<std::uint8_t>{});
}

std::vector<std::int16_t> decode(const std::string& file) {
    std::string error;
    auto samples = engine::decodeSound(readAsset(file), kNative, error);
    EXPECT_TRUE(samples) << error;
    return samples ? std::move(samples->samples) : std::vector<std::int16_t>{};
}

TEST(MusicLoop, EachTrackDecodesToExactlyItsLoopAndRunsOnAtTheSeam) {
    for (const auto& loop : kLoops) {
        SCOPED_TRACE(loop.file);
        const auto x = decode(loop.file);
        EXPECT_EQ(x.size(), loop.samples) << "decoded samples against the loop's";
        ASSERT_FALSE(x.empty());
        const long n = static_cast<long>(x.size());
        // A gap at the wrap: the seam (50 ms either side) must be no quieter than the quietest
        // moment inside the track, and never silent for more than 2 ms.
        const long edge = kRate / 20;
        const std::size_t atSeam = longestQuietRun(x, n - edge, n + edge);
        const std::size_t inside = longestQuietRun(x, edge, n - edge);
        EXPECT_LE(atSeam, std::max<std::size_t>(inside, kRate / 500))
            << "the seam is silent for " << atSeam << " samples";
        // A click at the wrap: the step from the last sample to the first must be no larger than
        // all but the largest thousandth of the steps inside the track.
        std::vector<int> steps;
        steps.reserve(x.size());
        for (std::size_t i = 1; i < x.size(); ++i)
            steps.push_back(std::abs(x[i] - x[i - 1]));
        std::sort(steps.begin(), steps.end());
        const int usual = steps[steps.size() * 999 / 1000];
        const int seam = std::abs(x.front() - x.back());
        EXPECT_LE(seam, usual) << "the seam jumps by " << seam;
        RecordProperty(std::string(loop.file) + " seam step", seam);
        RecordProperty(std::string(loop.file) + " quiet samples at the seam", static_cast<int>(atSeam));
    }
}

TEST(MusicLoop, LoopingPlayGoesFromTheLastSampleToTheFirst) {
    for (const auto& loop : kLoops) {
        SCOPED_TRACE(loop.file);
        const auto x = decode(loop.file);
        ASSERT_EQ(x.size(), loop.samples);
        // The music as the device's callback mixes it, played up to half a second before the end.
        engine::SoundMix mix;
        mix.channels = 1;
        std::string error;
        mix.music = engine::SoundStream::open(readAsset(loop.file), kNative, true, error);
        ASSERT_TRUE(mix.music) << error;
        std::vector<std::int16_t> skipped(loop.samples - kRate / 2);
        engine::mixSound(mix, skipped.data(), skipped.size());
        std::vector<std::int16_t> played(kRate * 3 / 2);
        engine::mixSound(mix, played.data(), played.size());
        EXPECT_FALSE(mix.musicEnded);
        // What was played is the loop's last half second followed at once by its first second.
        std::vector<std::int16_t> want(x.end() - kRate / 2, x.end());
        want.insert(want.end(), x.begin(), x.begin() + kRate);
        const auto differ = std::mismatch(played.begin(), played.end(), want.begin());
        EXPECT_EQ(differ.first, played.end())
            << "the play leaves the loop " << static_cast<long>(differ.first - played.begin()) - kRate / 2
            << " samples after the wrap";
    }
}

} // namespace
