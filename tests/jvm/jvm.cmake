# What every suite with a real JVM needs: JDK 17, the test host's Java classes, libjvm, and the
# sanitizer settings a JVM can live with. Included by the suites' suite.cmake.
find_package(Java 17 REQUIRED COMPONENTS Development)
find_package(JNI REQUIRED COMPONENTS JVM)
set(jvm_classes ${CMAKE_CURRENT_BINARY_DIR}/jvm_classes)
if(NOT TARGET jvm_host_classes)
    file(GLOB_RECURSE jvm_java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/jvm/java/*.java)
    add_custom_command(
        OUTPUT ${jvm_classes}/org/example/Pim/PimActivity.class
        COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -d ${jvm_classes} ${jvm_java_sources}
        DEPENDS ${jvm_java_sources}
        COMMENT "Compiling the test host's Java classes")
    add_custom_target(jvm_host_classes DEPENDS ${jvm_classes}/org/example/Pim/PimActivity.class)
endif()
add_dependencies(${target} jvm_host_classes)
if(NOT suite STREQUAL "jvm") # the jvm suite has its own folder's sources already
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/jvm/JvmHost.cpp)
endif()
target_include_directories(${target} PRIVATE ${JNI_INCLUDE_DIRS} ${CMAKE_CURRENT_SOURCE_DIR}/jvm)
target_compile_definitions(${target} PRIVATE PIM_JVM_CLASSES="${jvm_classes}")
# The JVM handles SIGSEGV itself and keeps its allocations for the life of the process.
set(jvm_asan_options "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
set(suite_properties ENVIRONMENT "${jvm_asan_options}")
