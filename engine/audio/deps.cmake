# SDL2's audio device plays what our mixer mixes; libmpg123 decodes the MP3 files.
pkg_check_modules(PIM_AUDIO_DEPS REQUIRED IMPORTED_TARGET sdl2 libmpg123)
target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_AUDIO_DEPS)
