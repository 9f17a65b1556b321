# On Android the log also goes to the system log (liblog).
if(ANDROID)
    target_link_libraries(pim_engine_core PUBLIC log)
endif()
