# GLES2 through EGL, PNG decoding and encoding, TrueType rasterising, gzip. On Android GLES2, EGL and
# zlib are the NDK's system libraries; libpng and FreeType come from the ABI's prefix (tools/deps.sh).
if(ANDROID)
    pkg_check_modules(PIM_RENDER_DEPS REQUIRED IMPORTED_TARGET libpng freetype2)
    target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_RENDER_DEPS GLESv2 EGL z)
else()
    pkg_check_modules(PIM_RENDER_DEPS REQUIRED IMPORTED_TARGET glesv2 egl libpng freetype2 zlib)
    target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_RENDER_DEPS)
endif()
