# Dear ImGui's library carries no platform backends: Debian's libimgui-dev ships their headers
# under include/imgui/backends and their sources only as documentation examples, which the
# window compiles. Sets imgui_backend_sources and HUNT_IMGUI_BACKEND_INCLUDE, or stops saying
# which files are missing and where they come from.
set(HUNT_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends CACHE PATH
    "Dear ImGui's SDL2 and OpenGL3 backend sources")
find_path(HUNT_IMGUI_BACKEND_INCLUDE imgui_impl_sdl.h
          HINTS ${IMGUI_INCLUDE_DIRS} PATH_SUFFIXES backends imgui/backends
          DOC "Dear ImGui's SDL2 and OpenGL3 backend headers")
set(imgui_backend_sources ${HUNT_IMGUI_BACKENDS}/imgui_impl_sdl.cpp
                          ${HUNT_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
set(backends_missing "")
foreach(f ${imgui_backend_sources})
  if(NOT EXISTS ${f})
    list(APPEND backends_missing ${f})
  endif()
endforeach()
foreach(h imgui_impl_sdl.h imgui_impl_opengl3.h)
  if(NOT HUNT_IMGUI_BACKEND_INCLUDE OR NOT EXISTS ${HUNT_IMGUI_BACKEND_INCLUDE}/${h})
    list(APPEND backends_missing "${h} (looked in ${HUNT_IMGUI_BACKEND_INCLUDE})")
  endif()
endforeach()
if(backends_missing)
  list(JOIN backends_missing "\n  " listed)
  message(FATAL_ERROR "Dear ImGui's SDL2 and OpenGL3 backends are missing:\n  ${listed}\n"
    "They come with Debian's package libimgui-dev (apt-get install libimgui-dev); elsewhere "
    "give their sources' folder with -DHUNT_IMGUI_BACKENDS=DIR and their headers' with "
    "-DHUNT_IMGUI_BACKEND_INCLUDE=DIR.")
endif()
