// The music loops sample-exactly as the game plays it. SDL_mixer, decoding through mpg123 as the
// desktop player links them, must turn each track into exactly its loop: the encoder's delay and
// padding are recorded in the file and taken off, so the last sample of the loop runs on into the
// first with no quiet gap and no jump, and a looping play goes from one to the other.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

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

class MusicLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        // The tracks' own rate and channel count, so nothing is resampled.
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(channels, 1);
        ASSERT_EQ(format, AUDIO_S16SYS);
        opened = true;
    }
    void TearDown() override {
        if (opened)
            Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static std::vector<std::int16_t> decode(const std::string& file) {
        Mix_Chunk* chunk = Mix_LoadWAV((kAssets + "/" + file).c_str());
        EXPECT_NE(chunk, nullptr) << Mix_GetError();
        if (!chunk)
            return {};
        std::vector<std::int16_t> out(chunk->alen / sizeof(std::int16_t));
        std::memcpy(out.data(), chunk->abuf, out.size() * sizeof(std::int16_t));
        Mix_FreeChunk(chunk);
        return out;
    }

    bool opened = false;
};

TEST_F(MusicLoopTest, EachTrackDecodesToExactlyItsLoopAndRunsOnAtTheSeam) {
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

// What the mixer sends to the device, from the moment `recording` is set.
struct Capture {
    std::mutex lock;
    std::vector<std::int16_t> samples;
    std::atomic<bool> recording{false};
    std::size_t wanted = 0;
};

void capture(void* user, Uint8* stream, int len) {
    auto* c = static_cast<Capture*>(user);
    if (!c->recording)
        return;
    std::lock_guard<std::mutex> hold(c->lock);
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(len) / sizeof(std::int16_t);
    if (c->samples.size() < c->wanted)
        c->samples.insert(c->samples.end(), s, s + count);
}

TEST_F(MusicLoopTest, LoopingPlayGoesFromTheLastSampleToTheFirst) {
    for (const auto& loop : kLoops) {
        SCOPED_TRACE(loop.file);
        const auto x = decode(loop.file);
        ASSERT_EQ(x.size(), loop.samples);
        Mix_Music* music = Mix_LoadMUS((kAssets + "/" + loop.file).c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        Capture c;
        c.wanted = kRate * 3 / 2;
        Mix_SetPostMix(capture, &c);
        ASSERT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
        // Half a second before the end, so the wrap comes soon. Right after this seek mpg123 may
        // report the bit reservoir it lacks; the comparison starts a quarter second later.
        ASSERT_EQ(Mix_SetMusicPosition(static_cast<double>(loop.samples - kRate / 2) / kRate), 0)
            << Mix_GetError();
        c.recording = true;
        // The dummy device plays in real time; give up long after the 1.5 s should have come.
        for (int waited = 0; waited < 60000; waited += 10) {
            {
                std::lock_guard<std::mutex> hold(c.lock);
                if (c.samples.size() >= c.wanted)
                    break;
            }
            SDL_Delay(10);
        }
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_FreeMusic(music);
        std::lock_guard<std::mutex> hold(c.lock);
        ASSERT_GE(c.samples.size(), c.wanted) << "the mixer did not play";
        // The played stream holds the loop's last quarter second followed at once by its first
        // half second. Find the quarter second in it, then compare sample by sample.
        const std::size_t tail = kRate / 4;
        const std::size_t head = kRate / 2;
        const auto from = x.end() - static_cast<long>(tail);
        const auto found = std::search(c.samples.begin(), c.samples.end(), from, from + 256);
        ASSERT_NE(found, c.samples.end()) << "the loop's end was never played";
        const std::size_t at = static_cast<std::size_t>(found - c.samples.begin());
        ASSERT_GE(c.samples.size(), at + tail + head);
        std::vector<std::int16_t> want(from, x.end());
        want.insert(want.end(), x.begin(), x.begin() + static_cast<long>(head));
        const std::vector<std::int16_t> got(c.samples.begin() + static_cast<long>(at),
                                            c.samples.begin() + static_cast<long>(at + tail + head));
        const auto differ = std::mismatch(got.begin(), got.end(), want.begin());
        EXPECT_EQ(differ.first, got.end())
            << "played stream leaves the loop "
            << static_cast<long>(differ.first - got.begin()) - static_cast<long>(tail)
            << " samples after the wrap";
    }
}

} // namespace
