#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace showcase {

/// The sprite sheets the scene shows; loaded by createScene, removed by unloadSheets.
void loadSheets();
void unloadSheets();

/// The showcase scene for the director's window, autoreleased. Assets come from the resource root
/// (the game's assets folder) through the resource directory. Null (logged) when a sheet is missing.
engine::Scene* createScene();

/// Starts decoding the scene's images on worker threads (TextureCache::prefetchImages); call it
/// before the GL context exists to overlap the two.
void prefetchImages();

/// Every PNG the scene decodes (sheet textures and particle textures), for timing their decoding.
std::vector<std::string> imageFiles();

/// The fonts the scene uses.
inline const char* const fontFile = "ttf_fonts/Marbel_Man.ttf";

} // namespace showcase
