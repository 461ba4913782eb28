# The libraries of the browser build under the names the desktop build finds them by, so that
# every folder's CMakeLists.txt links the same targets. scripts/web compiles SDL2, Bullet,
# Recast/Detour, SQLite and Dear ImGui from Debian's source packages and passes their install
# prefixes; the header-only ones come from their Debian packages.
foreach(lib SDL2 BULLET RECAST SQLITE IMGUI)
  if(NOT HUNT_WEB_${lib} OR NOT EXISTS ${HUNT_WEB_${lib}}/lib)
    message(FATAL_ERROR "HUNT_WEB_${lib} must name a library built by scripts/web "
                        "(got '${HUNT_WEB_${lib}}'); run scripts/web")
  endif()
endforeach()

# C++ exceptions are part of the game's error handling (scene data, the store, the host).
add_compile_options(-fexceptions)
# Its compiler finds the coroutine library under std::experimental (see compat/coroutine).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)
# What the browser toolchain's C++ library still lacks (see the folder's files).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/compat)

set(THREADS_PREFER_PTHREAD_FLAG OFF)
add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only packages: their folders alone, never the host's whole /usr/include.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir nlohmann glm CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/web installs its package")
  endif()
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${host_headers})
include_directories(SYSTEM ${host_headers})

function(hunt_web_library name prefix include)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${prefix}/include/${include})
  list(TRANSFORM ARGN PREPEND ${prefix}/lib/lib)
  list(TRANSFORM ARGN APPEND .a)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
hunt_web_library(PkgConfig::SDL2 ${HUNT_WEB_SDL2} SDL2 SDL2)
hunt_web_library(PkgConfig::BULLET ${HUNT_WEB_BULLET} bullet BulletDynamics BulletCollision
                 LinearMath)
hunt_web_library(recast_all ${HUNT_WEB_RECAST} recastnavigation DetourCrowd Detour Recast)
hunt_web_library(SQLite::SQLite3 ${HUNT_WEB_SQLITE} "" sqlite3)
hunt_web_library(PkgConfig::IMGUI ${HUNT_WEB_IMGUI} imgui imgui)
# The browser's WebGL needs no loader, and its fetch() stands in for libcurl.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(CURL::libcurl INTERFACE IMPORTED)
