# The planner plays the committed rooms (and a changed copy of the stage file) on a headless context.
set(suite_libraries roomplan_lib)
