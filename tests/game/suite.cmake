set(suite_libraries pim_game)
