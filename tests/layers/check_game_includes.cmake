# Fails when a file of the game includes across its layer:
#   app/     the engine, the ad bridge and app/ itself; the scenes only from
#            app/navigation.cpp, the one place that knows the scene classes.
#   scenes/  the engine, the ad bridge, app/, its own folder and the shared
#            scenes/toolbar and scenes/activity; never another scene, a backend,
#            a host or SDL.
# cmake -DSOURCE_DIR=<repo> -P check_game_includes.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(shared_scene_folders toolbar activity)
set(faults "")

file(GLOB_RECURSE game_files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/scenes/*.h ${SOURCE_DIR}/scenes/*.cpp)
foreach(file ${game_files})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  string(REGEX MATCH "^scenes/([^/]+)/" in_scene ${file})
  set(own_scene ${CMAKE_MATCH_1})
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" target "${line}")
    set(allowed TRUE)
    if(target MATCHES "^SDL" OR target MATCHES "/SDL")
      set(allowed FALSE)
    elseif(target MATCHES "^(platform|hosts)/")
      if(NOT target MATCHES "^platform/(engine|ads)/")
        set(allowed FALSE)
      endif()
    elseif(target MATCHES "^scenes/([^/]+)/")
      set(folder ${CMAKE_MATCH_1})
      if(file MATCHES "^app/")
        if(NOT file STREQUAL "app/navigation.cpp")
          set(allowed FALSE)
        endif()
      elseif(NOT folder STREQUAL own_scene AND NOT folder IN_LIST shared_scene_folders)
        set(allowed FALSE)
      endif()
    elseif(target MATCHES "^(tests|bench|soak|fuzz)/")
      set(allowed FALSE)
    endif()
    if(NOT allowed)
      list(APPEND faults "${file} includes ${target}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes across the game's layers:\n  ${text}")
endif()
list(LENGTH game_files count)
message(STATUS "${count} files of app/ and scenes/ keep to their layers")
