# Music and effects through SDL2_mixer.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
target_link_libraries(${KR_BACKEND_TARGET} PUBLIC SDL2::SDL2 SDL2_mixer::SDL2_mixer)
