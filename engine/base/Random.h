#pragma once

#include <cstdint>

namespace engine {

/// A small seedable random number generator (xoshiro128**), the same sequence on every platform.
/// The engine's effects draw from the shared one, so a seeded run repeats exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }

    /// The generator the engine's effects use.
    static Random& shared();

    /// Starts the sequence of `seed` again.
    void setSeed(std::uint64_t seed);
    /// The next 32 random bits.
    std::uint32_t next();
    /// A number in [0, 1).
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    /// A number in [-1, 1).
    float signedUniform() { return uniform() * 2 - 1; }

private:
    std::uint32_t state_[4] = {};
};

} // namespace engine
