#pragma once

#include <cstdint>

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Fades the target's opacity from its value at the start to a given one.
class FadeTo : public ActionInterval {
public:
    /// A fade to `opacity` over `duration` seconds, autoreleased.
    static FadeTo* create(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(double progress) override;

protected:
    FadeTo(double duration, int from, int to) : ActionInterval(duration), from_(from), to_(to) {}

    /// The opacity at the start; -1 takes the target's own when the action starts.
    int from_;
    int to_;
    int start_ = 0;
};

/// Fades from transparent (0) to opaque (255), whatever the opacity before.
class FadeIn : public FadeTo {
public:
    /// A fade in over `duration` seconds, autoreleased.
    static FadeIn* create(float duration);

protected:
    explicit FadeIn(double duration) : FadeTo(duration, 0, 255) {}
};

/// Fades from opaque (255) to transparent (0), whatever the opacity before.
class FadeOut : public FadeTo {
public:
    /// A fade out over `duration` seconds, autoreleased.
    static FadeOut* create(float duration);

protected:
    explicit FadeOut(double duration) : FadeTo(duration, 255, 0) {}
};

} // namespace engine
