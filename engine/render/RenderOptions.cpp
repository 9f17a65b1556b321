/*
 * Keeps one shared, changeable set of options, made at first use.
 */
#include "engine/render/RenderOptions.h"

namespace engine {

RenderOptions& RenderOptions::current() {
    static RenderOptions options;
    return options;
}

} // namespace engine
