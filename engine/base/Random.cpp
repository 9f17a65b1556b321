/*
 * Expands a 64-bit seed into four state words and steps them with shifts, rotations and xors. Each
 * draw changes the state, so results depend on the number and order of earlier calls.
 */
#include "engine/base/Random.h"

namespace engine {

namespace {

std::uint32_t rotl(std::uint32_t x, int k) {
    // k must lie in 1 to 31, since a shift by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

Random& Random::shared() {
    static Random random;
    return random;
}

void Random::setSeed(std::uint64_t seed) {
    // Each call advances the local seed, so a and b differ.
    std::uint64_t a = splitmix(seed), b = splitmix(seed);
    state_[0] = static_cast<std::uint32_t>(a);
    state_[1] = static_cast<std::uint32_t>(a >> 32);
    state_[2] = static_cast<std::uint32_t>(b);
    state_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::next() {
    std::uint32_t result = rotl(state_[1] * 5, 7) * 9;
    // Saved before state_[1] is overwritten below.
    std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result;
}

} // namespace engine
