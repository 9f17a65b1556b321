// Random numbers, from the C library's 48-bit generator, and angles.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "engine/base/Array.h"
#include "engine/base/Numbers.h"
#include "engine/base/Numbers.h"
#include "kit/CommonFunction.h"

namespace game {

namespace {

// Set by either way of seeding, so a seed given through seedRandom is not replaced by the time.
bool gRandomSeeded = false;

} // namespace

int CommonFunction::getRandInt(int low, int high) {
    if (!gRandomSeeded) {
        srand48(static_cast<long>(static_cast<std::int32_t>(std::time(nullptr))));
        gRandomSeeded = true;
    }
    long r = lrand48();
    // The span is taken in double precision, so extreme bounds cannot overflow.
    double span = (static_cast<double>(high) - static_cast<double>(low)) + 1.0;
    // The quotient is below 1, so truncation gives 0 to span - 1. For 10 to 19, a draw of
    // 536870912 is a quarter of the range: 2.5 becomes 2, and the result 12.
    return engine::truncateToInt32(static_cast<double>(low) +
                                   std::trunc(static_cast<double>(r) * span / 2147483648.0));
}

void CommonFunction::seedRandom(long seed) {
    srand48(seed);
    gRandomSeeded = true;
}

void CommonFunction::randomizedArray(engine::Array* array) {
    if (!array || array->count() < 2) {
        return;
    }
    // Walks down from the last index, swapping each with one at or below it; ending at 1 keeps the
    // unsigned index from wrapping.
    for (std::size_t i = array->count() - 1; i >= 1; --i) {
        auto j = static_cast<std::size_t>(lrand48() % static_cast<long>(i + 1));
        array->exchangeObjectAtIndex(i, j);
    }
}

float CommonFunction::getAngle(engine::Point from, engine::Point to) {
    engine::Point d = to - from;
    float angle = -engine::atanFloat(d.y / d.x) * 57.29578f;
    // Moves leftward directions into the right half: results run from -90 to 270.
    if (d.x < 0) {
        angle += 180.0f;
    }
    return angle;
}

} // namespace game
