#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/PlistReader.h"

namespace engine {

namespace {

/// The numbers of a text such as "{{2,4},{16,60}}" or "{1.5,-3}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            if (end != p) {
                numbers.push_back(value);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return numbers;
}

std::string text(const Dictionary& d, const char* key) {
    const String* value = d.stringForKey(key);
    return value ? value->getString() : std::string();
}

float number(const Dictionary& d, const char* key) {
    const String* value = d.stringForKey(key);
    return value ? value->floatValue() : 0;
}

bool flag(const Dictionary& d, const char* key) {
    const String* value = d.stringForKey(key);
    return value && value->boolValue();
}

bool readRect(const Dictionary& d, const char* key, Rect& rect) {
    std::vector<float> n = numbersIn(text(d, key));
    if (n.size() != 4) {
        return false;
    }
    rect = {n[0], n[1], n[2], n[3]};
    return true;
}

bool readPair(const Dictionary& d, const char* key, float& first, float& second) {
    std::vector<float> n = numbersIn(text(d, key));
    if (n.size() != 2) {
        return false;
    }
    first = n[0];
    second = n[1];
    return true;
}

/// A frame in the sheet's pixels, before the texture's content scale is applied.
struct FrameData {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

bool readFrame(const Dictionary& d, int format, FrameData& f) {
    switch (format) {
    case 0:
        f.rect = {number(d, "x"), number(d, "y"), number(d, "width"), number(d, "height")};
        f.offset = {number(d, "offsetX"), number(d, "offsetY")};
        f.originalSize = {std::fabs(number(d, "originalWidth")), std::fabs(number(d, "originalHeight"))};
        return true;
    case 1:
    case 2: {
        if (!readRect(d, "frame", f.rect)) {
            return false;
        }
        f.rotated = format == 2 && flag(d, "rotated");
        readPair(d, "offset", f.offset.x, f.offset.y);
        if (!readPair(d, "sourceSize", f.originalSize.width, f.originalSize.height)) {
            f.originalSize = f.rect.size;
        }
        return true;
    }
    case 3: {
        if (!readRect(d, "textureRect", f.rect)) {
            return false;
        }
        float w = 0, h = 0;
        if (readPair(d, "spriteSize", w, h)) {
            f.rect.size = {w, h};
        }
        f.rotated = flag(d, "textureRotated");
        readPair(d, "spriteOffset", f.offset.x, f.offset.y);
        if (!readPair(d, "spriteSourceSize", f.originalSize.width, f.originalSize.height)) {
            f.originalSize = f.rect.size;
        }
        if (const Array* aliases = d.arrayForKey("aliases")) {
            for (std::size_t i = 0; i < aliases->count(); ++i) {
                if (const auto* alias = aliases->objectAtIndexAs<String>(i)) {
                    f.aliases.push_back(alias->getString());
                }
            }
        }
        return true;
    }
    default:
        return false;
    }
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The sheet's texture: the metadata's file names beside the plist, else the plist's own name as .png.
std::string texturePathFor(const Dictionary& root, const std::string& plistPath) {
    std::vector<std::string> candidates;
    if (const Dictionary* metadata = root.dictionaryForKey("metadata")) {
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            std::string name = text(*metadata, key);
            if (!name.empty()) {
                candidates.push_back(name.front() == '/' ? name : directoryOf(plistPath) + name);
            }
        }
    }
    std::size_t dot = plistPath.find_last_of('.');
    candidates.push_back(plistPath.substr(0, dot == std::string::npos || dot < directoryOf(plistPath).size()
                                                 ? plistPath.size()
                                                 : dot) +
                         ".png");
    for (const std::string& candidate : candidates) {
        if (FileUtils::fileExists(candidate)) {
            return candidate;
        }
    }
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

void SpriteFrameCache::prefetchTexture(const std::string& plist) {
    std::string path = FileUtils::instance().fullPathFor(plist);
    Dictionary* root = path.empty() ? nullptr : PlistReader::dictionaryWithContentsOfFile(path);
    if (root != nullptr && sheets_.count(path) == 0) {
        TextureCache::instance().prefetchImages({texturePathFor(*root, path)});
    }
}

bool SpriteFrameCache::addFrames(const Dictionary& root, const std::string& plistPath,
                                 TextureLoading loading) {
    const Dictionary* frames = root.dictionaryForKey("frames");
    if (frames == nullptr) {
        log(LogPriority::Error, "SCENE", "sprite sheet %s has no frames", plistPath.c_str());
        return false;
    }
    int format = 0;
    if (const Dictionary* metadata = root.dictionaryForKey("metadata")) {
        format = metadata->stringForKey("format") ? metadata->stringForKey("format")->intValue() : 0;
    }
    if (format < 0 || format > 3) {
        log(LogPriority::Error, "SCENE", "sprite sheet %s has the unknown format %d", plistPath.c_str(),
            format);
        return false;
    }
    std::string texturePath = texturePathFor(root, plistPath);
    TextureCache& textures = TextureCache::instance();
    Texture2D* texture = loading == TextureLoading::DecodedAhead ? textures.addImageDecodedAhead(texturePath)
                                                                 : textures.addImage(texturePath);
    if (texture == nullptr) {
        log(LogPriority::Error, "SCENE", "sprite sheet %s: its texture %s cannot be loaded",
            plistPath.c_str(), texturePath.c_str());
        return false;
    }
    float toPoints = 1 / texture->getContentScale();
    auto& added = sheets_[plistPath];
    for (const auto& [name, value] : *frames) {
        const auto* entry = dynamic_cast<const Dictionary*>(value);
        FrameData f;
        if (entry == nullptr || !readFrame(*entry, format, f)) {
            log(LogPriority::Warn, "SCENE", "sprite sheet %s: frame %s is malformed and skipped",
                plistPath.c_str(), name.c_str());
            continue;
        }
        Rect rect{f.rect.origin * toPoints, f.rect.size * toPoints};
        SpriteFrame* frame =
            SpriteFrame::create(texture, rect, f.rotated, f.offset * toPoints, f.originalSize * toPoints);
        addSpriteFrame(frame, name);
        added.emplace_back(name, frame);
        for (const std::string& alias : f.aliases) {
            addSpriteFrame(frame, alias);
            added.emplace_back(alias, frame);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    ENGINE_CHECK(frame != nullptr, "SCENE", "addSpriteFrame: no frame given for %s", name.c_str());
    frames_[name] = frame;
    reportedMissing_.erase(name);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found != frames_.end()) {
        return found->second.get();
    }
    if (reportedMissing_.insert(name).second) {
        log(LogPriority::Error, "SCENE", "no sprite frame named %s", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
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

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

} // namespace engine
