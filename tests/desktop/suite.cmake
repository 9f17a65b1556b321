target_link_libraries(${target} PRIVATE pim_player)
