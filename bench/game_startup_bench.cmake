target_link_libraries(game_startup_bench PRIVATE pim_player)
# The floor it is measured against links only what it uses: EGL, GLES2 and libpng.
pkg_check_modules(PIM_REFERENCE_DEPS REQUIRED IMPORTED_TARGET egl glesv2 libpng)
add_executable(startup_reference ${CMAKE_CURRENT_SOURCE_DIR}/reference/startup_reference.cpp)
target_link_libraries(startup_reference PRIVATE PkgConfig::PIM_REFERENCE_DEPS)
target_compile_definitions(game_startup_bench PRIVATE PIM_STARTUP_REFERENCE="$<TARGET_FILE:startup_reference>")
add_dependencies(game_startup_bench startup_reference)
