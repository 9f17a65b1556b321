/*
 * Ties the key-value store to the browser: it asks the page's JavaScript for the saved data
 * directory and calls the page's persist hook when the store saves there.
 */
#include "engine/platform/web/WebSavedData.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/storage/UserDefault.h"

namespace engine {

namespace {

EM_JS(void, pim_persist_saved_data, (), {
    if (Module.pimPersistSavedData) Module.pimPersistSavedData();
});

} // namespace

std::string webSavedDataDirectory() {
    // The script allocates the text with _malloc, its closing zero included, so this side owns it
    // and has to free it.
    char* directory = reinterpret_cast<char*>(EM_ASM_INT({
        var text = Module.pimSavedDataDirectory || '/data';
        var bytes = lengthBytesUTF8(text) + 1;
        var copy = _malloc(bytes);
        stringToUTF8(text, copy, bytes);
        return copy;
    }));
    std::string result(directory);
    free(directory);
    return result;
}

void persistWebSavedDataOnSave() {
    UserDefault::instance().setSavedHandler([saved = webSavedDataDirectory()](const std::string& directory) {
        if (directory == saved) {
            pim_persist_saved_data();
        }
    });
}

} // namespace engine
