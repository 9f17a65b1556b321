# The game: a static library for each of its layers, the shared library libpim.so a host loads, and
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

configure_file(${CMAKE_SOURCE_DIR}/native/Settings.h.in ${CMAKE_BINARY_DIR}/generated/native/Settings.h @ONLY)

# The game's layers, bottom to top. Each is a library of its own folders that links only the layers
# under it, and sees only their headers, its own and the engine's public ones (cmake/IncludeTree.cmake):
# a file that includes a header of a layer above its own does not compile.
#
# pim_game_layer(<target> FOLDERS <folder>... SOURCES <file>... LINKS <target>...)
set(PIM_GAME_LAYERS)
# The folders of the layers as the include check reads them: levels bottom to top, apart by ':'.
set(PIM_GAME_LEVELS save:native,kit:stage:play,screens:app)
function(pim_game_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "FOLDERS;SOURCES;LINKS")
    pim_headers_of(headers ${layer_FOLDERS})
    pim_include_tree(${CMAKE_BINARY_DIR}/include/${target} ${headers})
    list(TRANSFORM layer_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
    add_library(${target} STATIC ${layer_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/include/${target})
    target_link_libraries(${target} PUBLIC ${layer_LINKS})
    set(PIM_GAME_LAYERS ${PIM_GAME_LAYERS} ${target} PARENT_SCOPE)
endfunction()

# Saved data: the settings store over the engine's key-value store, and the records of play.
pim_game_layer(pim_save FOLDERS save
    SOURCES save/GameRecords.cpp save/PrivateUserDefault.cpp
    LINKS pim_engine_core)
# The requests to the host application, and this build's settings of the host and its addresses.
pim_game_layer(pim_native FOLDERS native
    SOURCES native/HostBridge.cpp native/HostRequests.cpp native/JniHostBridge.cpp native/NativeInterface.cpp
    LINKS pim_save pim_engine_jni)
target_include_directories(pim_native PUBLIC ${CMAKE_BINARY_DIR}/generated)
# The small kit every screen and room uses: sound, screen scale, animations, buttons, fonts.
pim_game_layer(pim_kit FOLDERS kit
    SOURCES kit/FrameAnimations.cpp kit/HelpCard.cpp kit/MenuButton.cpp kit/Numbers.cpp kit/ScreenFlow.cpp kit/ScreenScale.cpp
            kit/Sound.cpp kit/Time.cpp
    LINKS pim_save pim_engine)
# The room: its building, its play, the guards, the cameras and the agent.
pim_game_layer(pim_stage FOLDERS stage
    SOURCES stage/EnemyCamObject.cpp stage/EnemyObject.cpp stage/PlayerSprite.cpp stage/StageLayer.cpp
            stage/StageLayerCapture.cpp stage/StageLayerPlay.cpp stage/StageLayerView.cpp
    LINKS pim_kit pim_stage_definition)
# The run: the game scene, the tower of rooms, touch input and the start sprite.
pim_game_layer(pim_play FOLDERS play
    SOURCES play/GameLayer.cpp play/HelloWorld.cpp play/InputLayer.cpp play/MainStartSprite.cpp
            play/RunScreen.cpp
    LINKS pim_stage pim_native pim_kit)
# The screens around the run: the title, the result and the help. They and the run go from one to
# the next through the start-up's screen flow (kit/ScreenFlow.h), never through one another.
pim_game_layer(pim_screens FOLDERS screens
    SOURCES screens/ClearLayer.cpp screens/HelpLayer.cpp screens/MenuBadge.cpp screens/ShareText.cpp
            screens/TitleLayer.cpp
    LINKS pim_native pim_kit)
# The start-up: the one launcher every host calls, and the application object, which implements the
# screen flow. The host entry points go only into the shared library (and the tests that register
# them).
pim_game_layer(pim_game FOLDERS app
    SOURCES app/GameApplication.cpp app/GameLauncher.cpp app/HostInputCheck.cpp
    LINKS pim_play pim_screens)

# A browser has no use for the JNI library: the web player links the game itself.
if(NOT EMSCRIPTEN)
    add_library(pim_host_natives OBJECT ${CMAKE_SOURCE_DIR}/app/HostEntryPoints.cpp)
    target_link_libraries(pim_host_natives PUBLIC pim_game pim_engine_jni)

    # libpim.so: everything a host needs; the whole game and engine go in, and only the host contract
    # (JNI_OnLoad, the renderer's natives, the C request functions) comes out. Sections nothing in the
    # contract reaches are dropped.
    add_library(pim SHARED $<TARGET_OBJECTS:pim_host_natives>)
    target_link_libraries(pim PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,pim_game>)
    # The layers under it and the engine go in whole as well (pim_game already names them as plain
    # dependencies, so they are added as linker options rather than a second time as libraries).
    list(REMOVE_ITEM PIM_GAME_LAYERS pim_game)
    list(TRANSFORM PIM_GAME_LAYERS REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE pim_layer_files)
    target_link_options(pim PRIVATE LINKER:--whole-archive ${pim_layer_files} $<TARGET_FILE:pim_engine>
                        $<TARGET_FILE:pim_engine_core> $<TARGET_FILE:pim_stage_definition>
                        LINKER:--no-whole-archive)
    set(PIM_EXPORT_MAP ${CMAKE_SOURCE_DIR}/app/libpim.map)
    target_link_options(pim PRIVATE LINKER:--gc-sections LINKER:--version-script=${PIM_EXPORT_MAP})
    set_target_properties(pim PROPERTIES LINK_DEPENDS ${PIM_EXPORT_MAP})
endif()

if(PIM_BUILD_TESTS)
    # Each game folder includes only its own layer and those under it, and only the engine's public
    # side (cmake/GameIncludes.cmake says what that is).
    add_test(NAME layout.game_includes
             COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DLAYERS=${PIM_GAME_LEVELS}
                     -P ${CMAKE_SOURCE_DIR}/cmake/GameIncludes.cmake)
    set_tests_properties(layout.game_includes PROPERTIES LABELS layout)
    # A small tree that breaks each rule must fail, naming every include that does.
    add_test(NAME layout.game_includes_faults
             COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/tests/layout/fixtures -DLAYERS=native:stage:play,screens
                     -P ${CMAKE_SOURCE_DIR}/cmake/GameIncludes.cmake)
    set_tests_properties(layout.game_includes_faults PROPERTIES LABELS layout
        PASS_REGULAR_EXPRESSION "native/JniHostBridge.cpp: includes engine/platform/desktop/HostLog.h[^\n]*\nnative/NativeInterface.cpp: includes engine/platform/jni/JavaVM.h[^\n]*\nstage/Upward.cpp: includes play/HelloWorld.h, which is a layer above stage/\nplay/Peek.cpp: includes GLES2/gl2.h[^\n]*\nplay/Peek.cpp: includes engine/platform/desktop/SdlInput.h[^\n]*\nplay/Peek.cpp: includes engine/render/GLProgram.h[^\n]*\nscreens/Beside.cpp: includes play/HelloWorld.h, which stands beside screens/ on its level\n.*7 include")
endif()
