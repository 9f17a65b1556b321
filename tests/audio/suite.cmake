# The players' SDL2 audio device is tested here as well as the engine's own audio.
set(suite_libraries pim_engine pim_engine_sdl_audio)
