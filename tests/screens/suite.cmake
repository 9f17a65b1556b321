# Every screen of the game drawn with real GL on the device profiles and compared with the reference
# pictures in references/ (PIM_UPDATE_REFERENCES=1 writes them instead). The render suite's GL
# fixture and picture comparison are shared.
set(suite_libraries pim_game)
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/render/RenderTestSupport.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/render/SceneTestSupport.cpp)
target_compile_definitions(${target} PRIVATE PIM_RENDER_FIXTURES="${CMAKE_SOURCE_DIR}/tests/render/fixtures"
                                             PIM_RENDER_REFERENCES="${CMAKE_SOURCE_DIR}/tests/screens/references"
                                             PIM_ASSETS="${CMAKE_SOURCE_DIR}/assets")
