#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Dictionary;

/// The named sprite frames of the loaded sprite sheets. Reads sheet property lists as texture
/// packers write them (formats 0 to 3: frame rectangles, rotated frames, trimmed frames with offsets
/// and source sizes, aliases) and loads each sheet's texture from beside its plist.
class SpriteFrameCache {
public:
    /// The one cache of the process.
    static SpriteFrameCache& instance();

    /// Adds every frame of a sheet plist (an asset name, looked up through FileUtils) with the
    /// texture its metadata names. A sheet already added is not read again; a missing or damaged
    /// sheet or texture is logged and adds nothing. Returns whether the sheet's frames are there.
    /// With TextureLoading::DecodedAhead or WhenWanted the frames are in the cache at once all the
    /// same, and only the texture's pixels come later (a texture whose pixels turn out damaged is logged and
    /// draws nothing).
    bool addSpriteFramesWithFile(const std::string& plist, TextureLoading loading = TextureLoading::Now);
    /// Starts decoding the texture of a sheet plist on a worker thread, so that adding the sheet
    /// later only uploads it. Needs no GL context: a host calls it before its context exists, to
    /// decode while the driver starts. A missing or damaged sheet starts nothing (adding it
    /// reports it).
    void prefetchTexture(const std::string& plist);
    /// Adds a frame under `name` (replacing one of the same name); the cache retains it.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name, or null (logged once per name). The cache keeps it: do not keep it
    /// without retaining it.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    /// Removes the frames that the sheet added (the frames stay alive while sprites hold them).
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Removes one frame (it stays alive while sprites hold it).
    void removeSpriteFrameByName(const std::string& name);
    /// Removes every frame and forgets every sheet.
    void removeSpriteFrames();
    /// How many names the cache knows.
    std::size_t count() const { return frames_.size(); }
    /// The name `frame` is cached under (the first in name order if under several), or null. Do not
    /// keep it past a change of the cache.
    const std::string* nameOf(const SpriteFrame* frame) const;

private:
    bool addFrames(const Dictionary& root, const std::string& plistPath, TextureLoading loading);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    /// Full plist path → the frames it added, by name.
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> sheets_;
    mutable std::set<std::string> reportedMissing_;
};

} // namespace engine
