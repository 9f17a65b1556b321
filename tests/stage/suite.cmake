# The rooms, guards, cameras and agent, played through the real director with the real assets (and
# the committed room plans, read with the player's script reader).
set(suite_libraries pim_game pim_engine_desktop)
