# The browser build (emcmake; scripts/web drives it). The same engine core, game
# and headless runner as the desktop build, over the browser backend
# (platform/web, platform/gl) instead of SDL. zlib and pugixml are compiled from
# Debian's sources (GLIMMER_WEB_DEPS holds them); stb and nlohmann-json are
# Debian's header-only packages, seen through a folder of links so that the rest
# of /usr/include stays out of reach.
set(GLIMMER_WEB_DEPS "" CACHE PATH "Folder with Debian's zlib and pugixml sources")
if(NOT EXISTS ${GLIMMER_WEB_DEPS}/zlib/inflate.c OR NOT EXISTS ${GLIMMER_WEB_DEPS}/pugixml/src/pugixml.cpp)
  message(FATAL_ERROR "GLIMMER_WEB_DEPS must hold zlib/ and pugixml/ sources (scripts/web fetches them)")
endif()

set(web_flags -fexceptions)
add_compile_options(${web_flags} $<$<COMPILE_LANGUAGE:CXX>:-Wno-dollar-in-identifier-extension>)
add_link_options(${web_flags})

set(system_links ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${system_links})
foreach(dir stb nlohmann)
  if(NOT EXISTS ${system_links}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${system_links}/${dir} SYMBOLIC)
  endif()
endforeach()

file(GLOB zlib_sources ${GLIMMER_WEB_DEPS}/zlib/*.c)
add_library(web_zlib STATIC ${zlib_sources})
target_include_directories(web_zlib PUBLIC ${GLIMMER_WEB_DEPS}/zlib)
target_compile_options(web_zlib PRIVATE -Wno-everything -DHAVE_UNISTD_H)

add_library(web_pugixml STATIC ${GLIMMER_WEB_DEPS}/pugixml/src/pugixml.cpp)
target_include_directories(web_pugixml PUBLIC ${GLIMMER_WEB_DEPS}/pugixml/src)

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS platform/engine/*.cpp)
add_library(glimmer_engine STATIC ${ENGINE_SOURCES})
target_link_libraries(glimmer_engine PUBLIC web_zlib web_pugixml)
glimmer_layer(glimmer_engine platform/engine)

file(GLOB ADS_SOURCES CONFIGURE_DEPENDS platform/ads/*.cpp)
add_library(glimmer_ads STATIC ${ADS_SOURCES})
target_link_libraries(glimmer_ads PUBLIC glimmer_engine)
glimmer_layer(glimmer_ads platform/engine platform/ads)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS app/*.cpp scenes/*/*.cpp)
add_library(glimmer_game STATIC ${GAME_SOURCES})
target_link_libraries(glimmer_game PUBLIC glimmer_engine glimmer_ads)
glimmer_layer(glimmer_game platform/engine platform/ads app scenes)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp platform/gl/*.cpp)
add_library(glimmer_web STATIC ${WEB_SOURCES})
target_link_libraries(glimmer_web PUBLIC glimmer_engine)
target_include_directories(glimmer_web PRIVATE ${system_links})
glimmer_layer(glimmer_web platform/engine platform/gl platform/web)

file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS hosts/*.cpp hosts/web/*.cpp)
add_executable(glimmer ${WEB_HOST_SOURCES} hosts/headless/runner.cpp hosts/headless/script.cpp
                       hosts/headless/state_dump.cpp)
target_include_directories(glimmer PRIVATE ${CMAKE_SOURCE_DIR} ${system_links})
target_compile_definitions(glimmer PRIVATE GLIMMER_DEFAULT_ASSETS="/assets")
target_link_libraries(glimmer PRIVATE glimmer_game glimmer_web)
target_link_options(glimmer PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createGlimmer -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFILESYSTEM=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_glimmer_dump','_glimmer_page_hidden','_malloc','_free']"
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/web_audio_library.js)
set_target_properties(glimmer PROPERTIES SUFFIX ".js")

# The browser's sprite stress benchmark (bench/web): the engine and the GL
# renderer without the game; scripts/bench-web runs it beside PixiJS.
add_executable(glimmer_stress bench/web/stress.cpp)
target_include_directories(glimmer_stress PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(glimmer_stress PRIVATE glimmer_web glimmer_engine)
target_link_options(glimmer_stress PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 "-sEXPORTED_FUNCTIONS=['_main','_stress_frame','_stress_engine_ms','_stress_pixels']")
set_target_properties(glimmer_stress PROPERTIES SUFFIX ".js")
