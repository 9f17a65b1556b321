# Fails when a game folder reaches inside the engine: the renderer's GL internals (engine/render/GL*),
# the platform backends (engine/platform/*) and the libraries under them (GL, EGL, SDL) are the
# engine's own. The JNI glue is the one exception, and only for engine/platform/jni/.
# Usage: cmake -DROOT=<tree> -DFOLDERS=app,save,… -P GameIncludes.cmake
cmake_minimum_required(VERSION 3.25)
set(jni_glue app/HostEntryPoints.cpp app/HostEntryPoints.h native/HostBridge.cpp native/JniHostBridge.cpp
             native/JniHostBridge.h)
string(REPLACE "," ";" folders "${FOLDERS}")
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
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "${faults} include(s) in the game reach inside the engine")
endif()
