pkg_check_modules(PIM_SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(pim_engine_desktop PUBLIC PkgConfig::PIM_SDL2)
