# The soak script's tests read its scripts with the player's input script reader.
target_link_libraries(${target} PRIVATE soak_lib)
