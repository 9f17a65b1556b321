target_link_libraries(${target} PRIVATE pim_player)
# The end-to-end tests run the player itself.
add_dependencies(${target} pim_desktop)
target_compile_definitions(${target} PRIVATE PIM_PLAYER_BINARY="$<TARGET_FILE:pim_desktop>")
# The room pictures are compared with their references as the render suite compares its own.
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/render/RenderTestSupport.cpp)
target_compile_definitions(${target} PRIVATE PIM_RENDER_FIXTURES="${CMAKE_SOURCE_DIR}/tests/render/fixtures"
                                             PIM_RENDER_REFERENCES="${CMAKE_SOURCE_DIR}/tests/desktop/references")
# A cross build starts the player through the emulator that runs the tests.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${target} PRIVATE PIM_PROGRAM_EMULATOR="${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()
