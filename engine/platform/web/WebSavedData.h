#pragma once

#include <string>

namespace engine {

/// The directory of the saved data that outlive the page (kept in the browser's IndexedDB and
/// filled from it before the program starts).
std::string webSavedDataDirectory();

/// Copies the key-value store's directory to the browser's storage after each save of the store.
void persistWebSavedDataOnSave();

} // namespace engine
