if(ANDROID)
    # jni.h is the NDK sysroot's, on every compile's include path already; the VM is the app's.
    return()
endif()
# Only jni.h is needed: the build machine's JDK has it. The JVM itself is the host's: only the
# desktop JVM suites link libjvm (tests/jvm/jvm.cmake); a browser has none.
find_path(PIM_JNI_INCLUDE jni.h PATHS $ENV{JAVA_HOME}/include /usr/lib/jvm/java-17-openjdk-amd64/include
          /usr/lib/jvm/default-java/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_include_directories(pim_engine PUBLIC ${PIM_JNI_INCLUDE} ${PIM_JNI_INCLUDE}/linux)
