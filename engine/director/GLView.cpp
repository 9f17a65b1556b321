/*
 * Saves the last drawn frame by passing readPixels() to writeRgbPng().
 */
#include "engine/director/GLView.h"

namespace engine {

bool GLView::writeScreenshot(const std::string& path) const {
    return writeRgbPng(path, readPixels());
}

} // namespace engine
