# EGL (surfaceless Mesa) for the headless GL context.
pkg_check_modules(PIM_HEADLESS_DEPS REQUIRED IMPORTED_TARGET egl glesv2)
target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_HEADLESS_DEPS)
