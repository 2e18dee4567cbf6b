# The developer overlay: Dear ImGui (Debian's static library with its SDL2 and OpenGL 3 parts).
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
target_link_libraries(${KR_BACKEND_TARGET} PUBLIC SDL2::SDL2 PRIVATE PkgConfig::IMGUI ${CMAKE_DL_LIBS})
