# The stage file's reading stands alone: no scene graph, GL, audio or JNI.
set(suite_libraries pim_stage_definition)
