# The desktop window, its GL context, input and lifecycle events.
find_package(SDL2 CONFIG REQUIRED)
target_link_libraries(${KR_BACKEND_TARGET} PUBLIC SDL2::SDL2)
