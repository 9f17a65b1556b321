#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Numbers.h"
#include "engine/base/String.h"

using namespace engine;

namespace {

struct Counted : Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init(bool ok) { return ok; }
};

} // namespace

TEST(RefTest, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    auto* kept = createAutoreleased<Counted>(&Counted::init, true);
    auto* dropped = createAutoreleased<Counted>(&Counted::init, true);
    EXPECT_EQ(createAutoreleased<Counted>(&Counted::init, false), nullptr);
    EXPECT_EQ(Counted::alive, 2);
    EXPECT_EQ(dropped->getReferenceCount(), 1u) << "owned by the pool alone";
    kept->retain();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefTest, ContainersHoldReferences) {
    {
        RefPtr<Array> array = Array::create();
        RefPtr<Dictionary> dictionary = Dictionary::create();
        array->addObject(new Counted);
        array->objectAtIndex(0)->release(); // the array holds the only reference now
        dictionary->setObject(array->objectAtIndex(0), "a");
        AutoreleasePool::instance().drain();
        EXPECT_EQ(Counted::alive, 1);
        array->removeAllObjects();
        EXPECT_EQ(Counted::alive, 1);
        dictionary->setObject(String::create("x"), "a"); // replacing releases the old value
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(dictionary->stringForKey("a")->getString(), "x");
        EXPECT_EQ(dictionary->arrayForKey("a"), nullptr);
    }
    AutoreleasePool::instance().drain();
}

TEST(RefTest, DictionaryKeepsItsKeysSortedWhateverTheOrderTheyAreSetIn) {
    // Appended, inserted before, between and at the front, replaced at the end and in the middle,
    // removed: every key still found, in order, and each value retained once by the dictionary
    // (the other reference is the pool's).
    RefPtr<Dictionary> dictionary = Dictionary::create();
    const char* steps[] = {"m", "x", "c", "p", "a", "x", "m", "zz", "b"};
    for (const char* key : steps) {
        dictionary->setObject(String::create(std::string("value of ") + key), key);
    }
    dictionary->removeObjectForKey("p");
    dictionary->removeObjectForKey("absent");
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"a", "b", "c", "m", "x", "zz"}));
    for (const auto& [key, value] : *dictionary) {
        EXPECT_EQ(dictionary->stringForKey(key)->getString(), "value of " + key);
        EXPECT_EQ(value->getReferenceCount(), 2u) << key;
    }
    EXPECT_EQ(dictionary->objectForKey("p"), nullptr);
    EXPECT_EQ(dictionary->objectForKey(""), nullptr);
    AutoreleasePool::instance().drain();
}

TEST(GeometryTest, RectContainsItsEdges) {
    Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({5, 20}));
    EXPECT_FALSE(r.containsPoint({10.001f, 5}));
    EXPECT_FALSE(r.containsPoint({5, -0.001f}));
    EXPECT_FLOAT_EQ(r.getMidX(), 5);
    EXPECT_FLOAT_EQ(r.getMaxY(), 20);
}

TEST(GeometryTest, TransformsComposeAndInvert) {
    AffineTransform t = AffineTransform::identity().translate(10, 5).rotate(static_cast<float>(M_PI / 2)).scale(2, 2);
    Point p = t.apply(Point(1, 0));
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 7, 1e-5);
    Point back = t.invert().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    Rect box = t.apply(Rect(0, 0, 1, 1));
    EXPECT_NEAR(box.getMinX(), 8, 1e-5);
    EXPECT_NEAR(box.getMaxY(), 7, 1e-5);
}

TEST(StringTest, ReadsLeavesAsDecimalNumbers) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        bool number;
    } cases[] = {{"12", 12, 12, true},      {" 2.75 ", 2, 2.75, true}, {"-3.9", -3, -3.9, true},
                 {"abc", 0, 0, false},      {"", 0, 0, false},         {"1e3", 1000, 1000, true},
                 {"7x", 7, 7, false},       {"1e999", 0, 0, false},    {"99999999999", 2147483647, 99999999999.0, true}};
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.intValue(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(s.isNumber(), c.number) << c.text;
    }
    EXPECT_TRUE(String("true").boolValue());
    EXPECT_FALSE(String("false").boolValue());
    EXPECT_EQ(String::createWithFormat("%02d:%02d", 3, 7)->getString(), "03:07");
    AutoreleasePool::instance().drain();
}

// Headings and facings are hashed by their bits in replays, so the angle functions must give the
// same bits on every target: these hashes were taken on x86-64, and the ARM builds run them too
// (the C library's float atan2 and atan fail this on arm64).
TEST(NumbersTest, AnglesHaveTheSameBitsOnEveryTarget) {
    std::uint64_t state = 88172645463325252u, atan2Hash = 0, atanHash = 0;
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Differences of positions in points, whole and fractional, as the rooms have them.
        const float x = static_cast<float>(static_cast<std::int32_t>(state & 0xfffff)) / 256.0f - 2048;
        const float y = static_cast<float>(static_cast<std::int32_t>((state >> 20) & 0xfffff)) / 256.0f - 2048;
        atan2Hash = atan2Hash * 1000003 ^ bits(atan2Float(y, x));
        atanHash = atanHash * 1000003 ^ bits(atanFloat(y / x));
    }
    EXPECT_EQ(atan2Hash, 16800245061588496595u);
    EXPECT_EQ(atanHash, 5993652736178943758u);
    EXPECT_FLOAT_EQ(atan2Float(1, 0), 1.5707964f);
    EXPECT_EQ(atan2Float(0, -1), 3.1415927f);
    EXPECT_EQ(atanFloat(1), 0.78539819f);
}
