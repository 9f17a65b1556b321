# Fails when a game file includes what it may not:
# - a header of a game folder that is not under its own: LAYERS lists the folders bottom to top,
#   levels apart by ':' and the folders of one level apart by ','; a folder may include its own
#   headers and those of the levels under it, not those of a folder beside it or above it;
# - the engine's insides: the renderer's GL internals (engine/render/GL*), the platform backends
#   (engine/platform/*) and the libraries under them (GL, EGL, SDL). The JNI glue is the one
#   exception, and only for engine/platform/jni/.
# The build enforces the same with include trees (cmake/IncludeTree.cmake); this check names every
# fault at once, and runs on the fixtures as well.
# Usage: cmake -DROOT=<tree> -DLAYERS=save:native,kit:… -P GameIncludes.cmake
cmake_minimum_required(VERSION 3.25)
set(jni_glue app/HostEntryPoints.cpp app/HostEntryPoints.h native/HostBridge.cpp native/JniHostBridge.cpp
             native/JniHostBridge.h)
string(REPLACE ":" ";" levels "${LAYERS}")
set(folders)
set(level_number 0)
foreach(level IN LISTS levels)
    string(REPLACE "," ";" level_folders "${level}")
    foreach(folder IN LISTS level_folders)
        set(level_of_${folder} ${level_number})
        list(APPEND folders ${folder})
    endforeach()
    math(EXPR level_number "${level_number} + 1")
endforeach()

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
set(faults 0)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.in)
    foreach(file IN LISTS files)
        file(STRINGS ${ROOT}/${file} lines REGEX "${include_line}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "${include_line}.*" "\\1" header "${line}")
            if(file IN_LIST jni_glue AND header MATCHES "^engine/platform/jni/")
                continue()
            endif()
            if(header MATCHES "^(engine/render/GL|engine/platform/|GLES2/|GLES3/|EGL/|SDL)")
                message("${file}: includes ${header}, which is the engine's own")
                math(EXPR faults "${faults} + 1")
                continue()
            endif()
            string(REGEX REPLACE "/.*" "" target_folder "${header}")
            if(NOT DEFINED level_of_${target_folder} OR target_folder STREQUAL folder)
                continue()
            endif()
            if(level_of_${target_folder} GREATER level_of_${folder})
                message("${file}: includes ${header}, which is a layer above ${folder}/")
                math(EXPR faults "${faults} + 1")
            elseif(level_of_${target_folder} EQUAL level_of_${folder})
                message("${file}: includes ${header}, which stands beside ${folder}/ on its level")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "${faults} include(s) in the game reach inside the engine or up the layers")
endif()
