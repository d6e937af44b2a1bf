# The browser build's toolchain side (emcmake; scripts/web drives it): the same
# libraries as the desktop build, over the browser backend (platform/web,
# platform/gl) instead of SDL. zlib and pugixml are compiled from Debian's
# sources (GLIMMER_WEB_DEPS holds them); stb and nlohmann-json are Debian's
# header-only packages, seen through a folder of links so that the rest of
# /usr/include stays out of reach.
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
add_library(glimmer_header_packages INTERFACE)
target_include_directories(glimmer_header_packages INTERFACE ${system_links})
add_library(nlohmann_json::nlohmann_json ALIAS glimmer_header_packages)

# zlib's library sources (its Makefile's OBJZ and OBJG).
set(zlib_sources adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate
                 inftrees trees uncompr zutil)
list(TRANSFORM zlib_sources PREPEND ${GLIMMER_WEB_DEPS}/zlib/)
list(TRANSFORM zlib_sources APPEND .c)
add_library(web_zlib STATIC ${zlib_sources})
target_include_directories(web_zlib PUBLIC ${GLIMMER_WEB_DEPS}/zlib)
target_compile_options(web_zlib PRIVATE -Wno-everything -DHAVE_UNISTD_H)
add_library(ZLIB::ZLIB ALIAS web_zlib)

add_library(web_pugixml STATIC ${GLIMMER_WEB_DEPS}/pugixml/src/pugixml.cpp)
target_include_directories(web_pugixml PUBLIC ${GLIMMER_WEB_DEPS}/pugixml/src)
add_library(pugixml::pugixml ALIAS web_pugixml)

# Emscripten links its WebGL and threads support by itself.
add_library(glimmer_gles2 INTERFACE)
add_library(Threads::Threads INTERFACE IMPORTED)
# The module is built without threads: the engine does the work of its worker
# threads between frames, and does not try to start one first.
add_compile_definitions(GLIMMER_NO_THREADS=1)

set(GLIMMER_ASSET_DIR /assets)  # the page fetches them into the module's file system
