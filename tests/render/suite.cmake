# The render suite draws with real GL (Mesa llvmpipe through EGL surfaceless) and reads its fixtures
# and reference images from the source tree.
target_compile_definitions(${target} PRIVATE PIM_RENDER_FIXTURES="${CMAKE_SOURCE_DIR}/tests/render/fixtures"
                                             PIM_RENDER_REFERENCES="${CMAKE_SOURCE_DIR}/tests/render/references")
# The showcase scene is drawn and counted here too.
target_link_libraries(${target} PRIVATE pim_showcase)
target_compile_definitions(${target} PRIVATE PIM_ASSETS="${CMAKE_SOURCE_DIR}/assets")
