# Layers, bottom up: the engine core; its backends and the ad bridge; what every
# scene uses (game/); each scene; the application over them (app/); the hosts
# that run it. scripts/check-layers owns the table of which folders each layer
# may include; the build reads it from there. Each library's include root holds
# links to the folders its layer may use and no others, so an include that runs
# up a layer (the engine including game/, a backend including a scene, a scene
# including another) does not compile. tests/, bench/, soak/ and fuzz/ see the
# whole tree.
set(GLIMMER_LAYER_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/check-layers)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GLIMMER_LAYER_SCRIPT})
execute_process(COMMAND ${GLIMMER_LAYER_SCRIPT} --cmake
                OUTPUT_VARIABLE glimmer_layer_table RESULT_VARIABLE glimmer_layer_status)
if(NOT glimmer_layer_status EQUAL 0)
  message(FATAL_ERROR "scripts/check-layers --cmake failed (${glimmer_layer_status})")
endif()
string(REPLACE "\n" ";" glimmer_layer_rows "${glimmer_layer_table}")
foreach(row ${glimmer_layer_rows})
  separate_arguments(row)
  list(POP_FRONT row layer)
  set(GLIMMER_LAYER_USES_${layer} ${row})
endforeach()

# glimmer_layer(target layer): the target's sources lie in `layer` (a row of the table).
function(glimmer_layer target layer)
  if(NOT DEFINED GLIMMER_LAYER_USES_${layer})
    message(FATAL_ERROR "scripts/check-layers has no layer ${layer}")
  endif()
  # A root per row as it stands, so a folder taken out of a row leaves no link behind.
  set(folders ${GLIMMER_LAYER_USES_${layer}})
  string(MD5 row "${folders}")
  string(SUBSTRING ${row} 0 8 row)
  set(root ${CMAKE_BINARY_DIR}/layers/${target}-${row})
  foreach(dir ${folders})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
