# The JNI glue needs only jni.h; the JVM itself is the host's (tests link libjvm on their own).
find_package(JNI REQUIRED COMPONENTS JVM)
target_include_directories(pim_engine PUBLIC ${JNI_INCLUDE_DIRS})
