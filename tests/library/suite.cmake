# The shipped libpim.so as a host sees it: what it exports and what it needs, and a real JVM driving
# it through its host contract alone. Nothing of the game is linked in here.
include(${CMAKE_CURRENT_SOURCE_DIR}/jvm/jvm.cmake)
pkg_check_modules(PIM_LIBRARY_TEST_GL REQUIRED IMPORTED_TARGET glesv2)
set(suite_libraries ${JAVA_JVM_LIBRARY} PkgConfig::PIM_LIBRARY_TEST_GL ${CMAKE_DL_LIBS})
add_dependencies(${target} pim)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(${target} PRIVATE PIM_LIBRARY_PATH="$<TARGET_FILE:pim>")
