# The log's Android branch, built here: engine/base/Log.cpp compiled for Android against the NDK's
# log header (Debian's copy, android-liblog-dev), with a test double of the system log in place of
# liblog. Nothing else of the engine is linked.
find_path(PIM_ANDROID_LOG_INCLUDE android/log.h PATHS /usr/include/android NO_DEFAULT_PATH REQUIRED)
set(suite_libraries)
set(android_log_source ${CMAKE_SOURCE_DIR}/engine/base/Log.cpp)
target_sources(${target} PRIVATE ${android_log_source})
set_source_files_properties(${android_log_source} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_DEFINITIONS __ANDROID__=1 INCLUDE_DIRECTORIES ${PIM_ANDROID_LOG_INCLUDE})
