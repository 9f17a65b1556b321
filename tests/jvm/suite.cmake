# A real JVM drives the game through the renderer's natives. This suite looks at the game's insides,
# so it links the game and the host glue and registers the glue's natives itself; tests/library
# has the JVM load the shipped libpim.so, which exports nothing but its host contract.
include(${CMAKE_CURRENT_SOURCE_DIR}/jvm/jvm.cmake)
set(suite_libraries pim_host_natives pim_game ${JAVA_JVM_LIBRARY})
