# libmpg123 decodes the MP3 files, libsyn123 (of the same source) converts them to the output's rate;
# SDL2's audio device plays what our mixer mixes, for the players that use it.
pkg_check_modules(PIM_AUDIO_DEPS REQUIRED IMPORTED_TARGET libmpg123 libsyn123)
target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_AUDIO_DEPS)
if(TARGET pim_engine_sdl_audio)
    pkg_check_modules(PIM_SDL_AUDIO_DEPS REQUIRED IMPORTED_TARGET sdl2)
    target_link_libraries(pim_engine_sdl_audio PUBLIC PkgConfig::PIM_SDL_AUDIO_DEPS)
endif()
