# OpenGL 3.3 core renderer; stb writes the screenshots.
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(${KR_BACKEND_TARGET} PUBLIC OpenGL::GL PRIVATE PkgConfig::STB)
