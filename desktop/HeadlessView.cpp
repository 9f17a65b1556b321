/*
 * Makes the GL context first, so that a view exists only when its context does, then tells the
 * view its size.
 */
#include "desktop/HeadlessView.h"

namespace pim {

std::unique_ptr<HeadlessView> HeadlessView::create(int widthPixels, int heightPixels) {
    auto gl = engine::HeadlessGLView::create(widthPixels, heightPixels);
    if (!gl) {
        return nullptr;
    }
    std::unique_ptr<HeadlessView> view(new HeadlessView(std::move(gl)));
    view->setFrameSize(engine::Size(static_cast<float>(widthPixels), static_cast<float>(heightPixels)));
    return view;
}

} // namespace pim
