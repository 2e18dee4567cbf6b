# Every dependency is a Debian package installed by scripts/bootstrap.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

# Bullet's CMake config file is broken on Debian; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(kr_bullet INTERFACE)
target_link_libraries(kr_bullet INTERFACE PkgConfig::BULLET)

# Recast/Detour ship no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
set(kr_recast_libs)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  list(APPEND kr_recast_libs ${RECAST_${lib}_LIBRARY})
endforeach()
add_library(kr_recast INTERFACE)
target_include_directories(kr_recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(kr_recast INTERFACE ${kr_recast_libs})

if(KR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Text: FreeType rasterises, HarfBuzz shapes, libthai finds Thai word breaks.
find_package(Freetype REQUIRED)
find_package(harfbuzz CONFIG REQUIRED)
pkg_check_modules(LIBTHAI REQUIRED IMPORTED_TARGET libthai)
add_library(kr_text INTERFACE)
target_link_libraries(kr_text INTERFACE Freetype::Freetype harfbuzz::harfbuzz PkgConfig::LIBTHAI)

# stb: the Debian library holds the implementations (image loading and writing).
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(kr_stb INTERFACE)
target_link_libraries(kr_stb INTERFACE PkgConfig::STB)
