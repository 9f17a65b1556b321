#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Array;

/// Frames shown one after the other, each for the same delay.
class Animation : public Ref {
public:
    /// An animation of `frames` (retained; nulls are skipped with a log line), `delay` seconds
    /// each, autoreleased. Restores the original frame at the end unless told otherwise.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay);
    /// The same from an array of SpriteFrame objects (other objects are skipped with a log line).
    static Animation* createWithSpriteFrames(const Array* frames, float delay);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    void addSpriteFrame(SpriteFrame* frame);
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float delay) { delay_ = delay; }
    /// Whether the sprite shows its frame from before the animation again when it ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    /// Frames × delay.
    double getDuration() const { return static_cast<double>(delay_) * static_cast<double>(frames_.size()); }

    Animation() = default;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    bool restoreOriginalFrame_ = true;
};

} // namespace engine
