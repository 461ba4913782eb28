# Which headers of src/ a target may include: those of the folders its own sources live in, and
# those its linked libraries offer, nothing else. Each folder's headers are linked into a tree
# of their own in the build folder (src/platform/kit/weapon.h as
# headers/platform_kit/platform/kit/weapon.h), which every target built from that folder offers
# to whoever links it. A header of a layer above, or of a library not linked, is then simply not
# there: `#include "app/driver.h"` in src/platform fails to build instead of holding by
# discipline.

# The folder's tree, made once: its headers as they are at configure time (a new header
# re-runs the configure through the glob).
function(hunt_folder_headers folder out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${folder})
  string(REPLACE "/" "_" name ${rel})
  set(${out} hunt_headers_${name} PARENT_SCOPE)
  if(TARGET hunt_headers_${name})
    return()
  endif()
  set(tree ${CMAKE_BINARY_DIR}/headers/${name})
  # Rebuilt whole, so that a removed or renamed header leaves no link behind.
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree}/${rel})
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(base ${header} NAME)
    file(CREATE_LINK ${header} ${tree}/${rel}/${base} SYMBOLIC)
  endforeach()
  add_library(hunt_headers_${name} INTERFACE)
  target_include_directories(hunt_headers_${name} INTERFACE ${tree})
endfunction()

# Every target defined under `dir`, and in the folders below it, gets the trees of the folders
# its sources are in.
function(hunt_offer_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(folders "")
    foreach(source IN LISTS sources)
      # A source picked by a generator expression lives beside the others.
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(GET path PARENT_PATH folder)
      string(FIND "${folder}/" "${CMAKE_SOURCE_DIR}/src/" at)
      if(at EQUAL 0)
        list(APPEND folders ${folder})
      endif()
    endforeach()
    # A target whose sources are all picked by a generator expression (one file per platform)
    # has them in its own folder. Only then: hunt_bodies, defined in animals/ with its sources
    # in animals/body/, must not see the behaviours above it.
    string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/src/" own)
    if(NOT folders AND own EQUAL 0)
      list(APPEND folders ${dir})
    endif()
    list(REMOVE_DUPLICATES folders)
    foreach(folder IN LISTS folders)
      hunt_folder_headers(${folder} headers)
      target_link_libraries(${target} PUBLIC ${headers})
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    hunt_offer_headers(${subdir})
  endforeach()
endfunction()
