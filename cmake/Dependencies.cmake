find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(cxxopts QUIET)
find_package(BISON REQUIRED)
find_package(FLEX REQUIRED)
find_package(OpenGL REQUIRED)

if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SDL2_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${SDL2_LIBRARIES}")
endif()
# stb and tsl ordered map are header-only Debian packages without CMake configs.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(TSL_INCLUDE_DIR tsl/ordered_map.h REQUIRED)
