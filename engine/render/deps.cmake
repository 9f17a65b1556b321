# GLES2 through EGL, PNG decoding and encoding, TrueType rasterising, gzip.
pkg_check_modules(PIM_RENDER_DEPS REQUIRED IMPORTED_TARGET glesv2 egl libpng freetype2 zlib)
target_link_libraries(pim_engine PUBLIC PkgConfig::PIM_RENDER_DEPS)
