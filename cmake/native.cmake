# The desktop build's dependencies: Debian's packages, found on the machine.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
find_package(pugixml REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

find_library(GLIMMER_GLES2_LIBRARY GLESv2 REQUIRED)
add_library(glimmer_gles2 INTERFACE)
target_link_libraries(glimmer_gles2 INTERFACE ${GLIMMER_GLES2_LIBRARY})

# Header-only packages (stb) are on the compiler's own path.
add_library(glimmer_header_packages INTERFACE)

# CMake's JNI search misses Debian's JDK folder unless JAVA_HOME is set; take
# it from javac. Only the JVM library is needed (no AWT on a headless JDK).
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(GLIMMER_JAVAC_FOR_HOME javac)
  if(GLIMMER_JAVAC_FOR_HOME)
    file(REAL_PATH ${GLIMMER_JAVAC_FOR_HOME} javac_real)
    get_filename_component(jdk_bin ${javac_real} DIRECTORY)
    get_filename_component(JAVA_HOME ${jdk_bin} DIRECTORY)
  endif()
endif()
find_package(JNI QUIET COMPONENTS JVM)

# Packaged assets, generated into the build tree; the hosts find them there.
add_subdirectory(assets)
set(GLIMMER_ASSET_DIR ${CMAKE_BINARY_DIR}/assets/out)
