# The engine's libraries as another program's build links them: one that asks its link for less
# optimisation (-O1, as a host's debug or quick build does) than ours. Link-time optimisation then
# inlines, folds and partitions the libraries' code otherwise than in the programs we build, so code
# that only holds by luck in our links shows here. The libraries keep the flags they were built with.
target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
target_compile_definitions(${target} PRIVATE PIM_ASSETS="${CMAKE_SOURCE_DIR}/assets")
