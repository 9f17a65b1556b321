# EGL (surfaceless Mesa) for the headless GL context; on Android the NDK's EGL and GLES2.
if(ANDROID)
    target_link_libraries(pim_engine PUBLIC EGL GLESv2)
else()
    pkg_check_modules(PIM_HEADLESS_DEPS REQUIRED IMPORTED_TARGET egl glesv2)
    target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_HEADLESS_DEPS)
endif()
