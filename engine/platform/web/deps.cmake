# The browser's platform: WebGL through the page's canvas, the page's events, and the saved data in
# IndexedDB (the preamble that mounts it runs before the program). SDL's Web Audio output calls
# runtime functions that a program must ask for by name (sdl-audio-functions.json).
set(web_platform ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
target_link_options(pim_engine PUBLIC -lidbfs.js "SHELL:--pre-js ${web_platform}/saved-data.js"
                    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
                    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_platform}/sdl-audio-functions.json)
set_property(TARGET pim_engine APPEND PROPERTY INTERFACE_LINK_DEPENDS ${web_platform}/saved-data.js
             ${web_platform}/sdl-audio-functions.json)
