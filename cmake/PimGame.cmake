# The game: a static library of the game's folders, the shared library libpim.so a host loads, and
# the settings header generated from the cache.

set(PIM_HOST_ACTIVITY_CLASS "org/example/Pim/PimActivity" CACHE STRING "JNI class path of the host activity")
set(PIM_RENDERER_CLASS "org/example/Pim/PimRenderer" CACHE STRING "JNI class path of the host renderer")
set(PIM_ANDROID_STORE_URL "https://play.example.com" CACHE STRING "scheme and host of the Android app store")
set(PIM_IOS_STORE_URL "https://apps.example.com" CACHE STRING "scheme and host of the iOS app store")
set(PIM_MAKER_INFO_URL "https://appinfo.example.org" CACHE STRING "scheme and host of the maker's app-information server")
set(PIM_PACKAGE_PREFIX "org.example." CACHE STRING "Android package prefix of the app (the product word follows)")

# JNI mangles a class path into the exported symbol: '_' becomes "_1", '/' becomes '_'.
string(REPLACE "_" "_1" PIM_RENDERER_JNI "${PIM_RENDERER_CLASS}")
string(REPLACE "/" "_" PIM_RENDERER_JNI "${PIM_RENDERER_JNI}")
set(PIM_RENDERER_JNI_PREFIX "Java_${PIM_RENDERER_JNI}_")

configure_file(${CMAKE_SOURCE_DIR}/app/Settings.h.in ${CMAKE_BINARY_DIR}/generated/app/Settings.h @ONLY)

set(PIM_GAME_FOLDERS app save stage play screens native)
set(PIM_GAME_SOURCES)
foreach(folder IN LISTS PIM_GAME_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND PIM_GAME_SOURCES ${folder_sources})
endforeach()
# The host entry points go only into the shared library (and the tests that register them).
list(FILTER PIM_GAME_SOURCES EXCLUDE REGEX "/app/HostEntryPoints\\.cpp$")

add_library(pim_game STATIC ${PIM_GAME_SOURCES})
target_include_directories(pim_game PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(pim_game PUBLIC pim_engine pim_stage_definition)

# A browser has no use for the JNI library: the web player links the game itself.
if(NOT EMSCRIPTEN)
    add_library(pim_host_natives OBJECT ${CMAKE_SOURCE_DIR}/app/HostEntryPoints.cpp)
    target_link_libraries(pim_host_natives PUBLIC pim_game)

    # libpim.so: everything a host needs; the whole game and engine go in, and only the host contract
    # (JNI_OnLoad, the renderer's natives, the C request functions) comes out. Sections nothing in the
    # contract reaches are dropped.
    add_library(pim SHARED $<TARGET_OBJECTS:pim_host_natives>)
    target_link_libraries(pim PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,pim_game>)
    # The engine goes in whole as well (pim_game already names it as a plain dependency, so it is added
    # as a linker option rather than a second time as a library).
    target_link_options(pim PRIVATE LINKER:--whole-archive $<TARGET_FILE:pim_engine> $<TARGET_FILE:pim_engine_core>
                        $<TARGET_FILE:pim_stage_definition>
                        LINKER:--no-whole-archive)
    set(PIM_EXPORT_MAP ${CMAKE_SOURCE_DIR}/app/libpim.map)
    target_link_options(pim PRIVATE LINKER:--gc-sections LINKER:--version-script=${PIM_EXPORT_MAP})
    set_target_properties(pim PROPERTIES LINK_DEPENDS ${PIM_EXPORT_MAP})
endif()

if(PIM_BUILD_TESTS)
    # The game folders stay on the engine's public side (cmake/GameIncludes.cmake says what that is).
    string(REPLACE ";" "," game_folders "${PIM_GAME_FOLDERS}")
    add_test(NAME layout.game_includes
             COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DFOLDERS=${game_folders}
                     -P ${CMAKE_SOURCE_DIR}/cmake/GameIncludes.cmake)
    set_tests_properties(layout.game_includes PROPERTIES LABELS layout)
    # A small tree that breaks each rule must fail, naming every include that does.
    add_test(NAME layout.game_includes_faults
             COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/tests/layout/fixtures -DFOLDERS=play,native
                     -P ${CMAKE_SOURCE_DIR}/cmake/GameIncludes.cmake)
    set_tests_properties(layout.game_includes_faults PROPERTIES LABELS layout
        PASS_REGULAR_EXPRESSION "play/Peek.cpp: includes GLES2/gl2.h[^\n]*\nplay/Peek.cpp: includes engine/platform/desktop/SdlInput.h[^\n]*\nplay/Peek.cpp: includes engine/render/GLProgram.h[^\n]*\nnative/JniHostBridge.cpp: includes engine/platform/desktop/HostLog.h[^\n]*\nnative/NativeInterface.cpp: includes engine/platform/jni/JavaVM.h[^\n]*\n.*5 include")
endif()
