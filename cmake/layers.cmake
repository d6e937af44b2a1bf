# Layers, bottom up: the engine core; its backends and the ad bridge; the game
# (app/ and scenes/); the hosts that run it. Each target's include root holds
# links to the folders it may use and no others, so an include that runs up a
# layer (a scene including SDL, the engine including app/, a backend including a
# scene) does not compile. tests/, bench/, soak/ and fuzz/ see the whole tree.
function(glimmer_layer target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(dir ${ARGN})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
