# The asset tests read the committed built assets.
target_compile_definitions(${target} PRIVATE PIM_ASSETS="${CMAKE_SOURCE_DIR}/assets")
