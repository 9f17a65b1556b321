/*
 * Loads sprite sheets and hands out their frames by name. A plist is resolved to a full path,
 * parsed, matched with its texture, and its frames are converted from pixels to points and stored.
 * Two tables work together: one maps names to frames, the other records which names and frames a
 * sheet added, keyed by full path. The second stops a sheet from being loaded twice and lets it be
 * removed without taking frames that replaced its own.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteSheet.h"
#include "engine/storage/PlistReader.h"

namespace engine {

namespace {

// Keeps the trailing slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The sheet's texture: the metadata's file names beside the plist, else the plist's own name as .png.
std::string texturePathFor(const Dictionary& root, const std::string& plistPath) {
    std::vector<std::string> candidates;
    if (const Dictionary* metadata = root.dictionaryForKey("metadata")) {
        // The order of the keys is the order of preference when both files exist.
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            const String* value = metadata->stringForKey(key);
            std::string name = value ? value->getString() : std::string();
            if (!name.empty()) {
                candidates.push_back(name.front() == '/' ? name : directoryOf(plistPath) + name);
            }
        }
    }
    std::size_t dot = plistPath.find_last_of('.');
    // A dot counts as an extension only after the last slash: "ui/menu.plist" becomes
    // "ui/menu.png", but in "a.b/menu" the dot at 1 lies before the directory's length of 4, so
    // the result is "a.b/menu.png".
    candidates.push_back(plistPath.substr(0, dot == std::string::npos || dot < directoryOf(plistPath).size()
                                                 ? plistPath.size()
                                                 : dot) +
                         ".png");
    for (const std::string& candidate : candidates) {
        if (FileUtils::fileExists(candidate)) {
            return candidate;
        }
    }
    // With no file found, the preferred name is still returned, so that the caller has a path to
    // try and to log. The list is not empty, as the plist's own name was added above.
    return candidates.front();
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, TextureLoading loading) {
    std::string path = FileUtils::instance().fullPathFor(plist);
    if (path.empty()) {
        log(LogPriority::Error, "SCENE", "sprite sheet not found: %s", plist.c_str());
        return false;
    }
    // A sheet already loaded counts as success and is not read again, even when a different
    // loading mode is asked for.
    if (sheets_.count(path) != 0) {
        return true;
    }
    Dictionary* root = PlistReader::dictionaryWithContentsOfFile(path);
    if (root == nullptr) {
        log(LogPriority::Error, "SCENE", "sprite sheet %s cannot be read", path.c_str());
        return false;
    }
    return addFrames(*root, path, loading);
}

// Fails silently, since addSpriteFramesWithFile logs the same problems. Both get the path from
// texturePathFor, so the image prefetched is the one loaded later.
void SpriteFrameCache::prefetchTexture(const std::string& plist) {
    std::string path = FileUtils::instance().fullPathFor(plist);
    Dictionary* root = path.empty() ? nullptr : PlistReader::dictionaryWithContentsOfFile(path);
    if (root != nullptr && sheets_.count(path) == 0) {
        TextureCache::instance().prefetchImages({texturePathFor(*root, path)});
    }
}

bool SpriteFrameCache::addFrames(const Dictionary& root, const std::string& plistPath,
                                 TextureLoading loading) {
    SheetFrames sheet;
    std::string problem;
    // The sheet is parsed before its texture is asked for, so a broken plist costs no image load.
    if (!sheet.read(root, problem)) {
        log(LogPriority::Error, "SCENE", "sprite sheet %s: %s", plistPath.c_str(), problem.c_str());
        return false;
    }
    std::string texturePath = texturePathFor(root, plistPath);
    TextureCache& textures = TextureCache::instance();
    Texture2D* texture = loading == TextureLoading::DecodedAhead ? textures.addImageDecodedAhead(texturePath)
                         : loading == TextureLoading::WhenWanted ? textures.addImageWhenWanted(texturePath)
                                                                 : textures.addImage(texturePath);
    if (texture == nullptr) {
        log(LogPriority::Error, "SCENE", "sprite sheet %s: its texture %s cannot be loaded",
            plistPath.c_str(), texturePath.c_str());
        return false;
    }
    // Sheets are in pixels and frames in points: at a content scale of 2, a frame 64 wide at x =
    // 10 becomes 32 wide at x = 5.
    float toPoints = 1 / texture->getContentScale();
    // This creates the sheet's entry before any frame is accepted, which is why it has to be
    // erased below if it stays empty.
    auto& added = sheets_[plistPath];
    for (const std::string& name : sheet.malformed) {
        log(LogPriority::Warn, "SCENE", "sprite sheet %s: frame %s is malformed and skipped",
            plistPath.c_str(), name.c_str());
    }
    for (const SheetFrame& f : sheet.frames) {
        const std::string& name = f.name;
        // Drawn, such a frame would show other frames' pixels or nothing at all.
        std::string outside = frameOutsideTexture(f, texture->getPixelsWide(), texture->getPixelsHigh());
        if (!outside.empty()) {
            log(LogPriority::Error, "SCENE", "sprite sheet %s: frame %s is refused: %s", plistPath.c_str(),
                name.c_str(), outside.c_str());
            continue;
        }
        Rect rect{f.rect.origin * toPoints, f.rect.size * toPoints};
        SpriteFrame* frame =
            SpriteFrame::create(texture, rect, f.rotated, f.offset * toPoints, f.originalSize * toPoints);
        addSpriteFrame(frame, name);
        added.emplace_back(name, frame);
        // Aliases share the one frame object, and each is recorded so that removing the sheet also
        // removes it.
        for (const std::string& alias : f.aliases) {
            addSpriteFrame(frame, alias);
            added.emplace_back(alias, frame);
        }
    }
    if (added.empty()) {
        // A sheet that gives no frame would only draw nothing: it does not count as loaded.
        sheets_.erase(plistPath);
        log(LogPriority::Error, "SCENE", "sprite sheet %s has no usable frame and is not loaded", plistPath.c_str());
        return false;
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    ENGINE_CHECK(frame != nullptr, "SCENE", "addSpriteFrame: no frame given for %s", name.c_str());
    frames_[name] = frame;
    // Forgetting the earlier report lets the name be logged again should it go missing later.
    reportedMissing_.erase(name);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found != frames_.end()) {
        return found->second.get();
    }
    // insert() yields true only for a name not yet in the set, so a sprite asked for repeatedly is
    // logged once.
    if (reportedMissing_.insert(name).second) {
        log(LogPriority::Error, "SCENE", "no sprite frame named %s", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // Resolved as when loading, so that it matches the key in sheets_.
    std::string path = FileUtils::instance().fullPathFor(plist);
    auto sheet = sheets_.find(path);
    if (sheet == sheets_.end()) {
        return;
    }
    // A frame that a later sheet put under the same name stays.
    for (const auto& [name, frame] : sheet->second) {
        auto found = frames_.find(name);
        if (found != frames_.end() && found->second.get() == frame) {
            frames_.erase(found);
        }
    }
    sheets_.erase(sheet);
}

// The sheet's record stays, so adding the same plist again returns early and does not bring the
// name back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Cleared along with the frames: a record left here would make a later load return early with
    // no frames.
    sheets_.clear();
}

// A linear search. A frame with aliases gives whichever name comes first in the table, and the
// pointer refers to the table's own key, so it must not be used after that entry is removed.
const std::string* SpriteFrameCache::nameOf(const SpriteFrame* frame) const {
    for (const auto& [name, cached] : frames_) {
        if (cached.get() == frame) {
            return &name;
        }
    }
    return nullptr;
}

} // namespace engine
