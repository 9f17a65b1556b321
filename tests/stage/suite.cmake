# The rooms, guards, cameras and agent, played through the real director with the real assets.
set(suite_libraries pim_game)
