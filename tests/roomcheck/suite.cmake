# The room checker's tests read the committed stage file and sheets.
target_link_libraries(${target} PRIVATE roomcheck_lib)
target_compile_definitions(${target} PRIVATE PIM_ASSETS="${CMAKE_SOURCE_DIR}/assets")
