# Video clips decoded (and, for the clip generator, encoded) with FFmpeg's libraries.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_link_libraries(${KR_BACKEND_TARGET} PRIVATE PkgConfig::FFMPEG)
