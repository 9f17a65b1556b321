if(EMSCRIPTEN)
    # Only jni.h is needed (the browser has no JVM): the build machine's JDK has it.
    find_path(PIM_JNI_INCLUDE jni.h PATHS $ENV{JAVA_HOME}/include /usr/lib/jvm/java-17-openjdk-amd64/include
              /usr/lib/jvm/default-java/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    target_include_directories(pim_engine PUBLIC ${PIM_JNI_INCLUDE} ${PIM_JNI_INCLUDE}/linux)
    return()
endif()
# The JNI glue needs only jni.h; the JVM itself is the host's (tests link libjvm on their own).
find_package(JNI REQUIRED COMPONENTS JVM)
target_include_directories(pim_engine PUBLIC ${JNI_INCLUDE_DIRS})
