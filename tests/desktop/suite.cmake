target_link_libraries(${target} PRIVATE pim_player)
# The end-to-end tests run the player itself.
add_dependencies(${target} pim_desktop)
target_compile_definitions(${target} PRIVATE PIM_PLAYER_BINARY="$<TARGET_FILE:pim_desktop>")
# A cross build starts the player through the emulator that runs the tests.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${target} PRIVATE PIM_PROGRAM_EMULATOR="${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()
