# The browser build (Emscripten; scripts/build-web configures it with the "web" preset).
#
# The libraries come from the prefix scripts/web-deps builds from Debian's source packages (GH_WEB_DEPS)
# and stand in under the names the desktop build links, so every game library links as it does there.
# Left out, because a browser has no such thing: the curl web client (the page's web client is the
# browser's own) and fontconfig (the label font is a bundled DejaVu Sans, see FontMatchBundled.cpp).
#
# Two programs come out of the same libraries:
#   griddlehouse-node.js (+ .wasm)    the game for node: --headless, --drive and --script as on the
#                                     desktop, over the real file system (scripts/test-web); its
#                                     pictures come from <build>/art-packs, as a build tree's do
#   griddlehouse.html/.js/.wasm/.data the page, the game data preloaded
set(GH_WEB_DEPS "" CACHE PATH "Prefix of the browser build's libraries (scripts/web-deps)")
if(NOT GH_WEB_DEPS OR NOT EXISTS "${GH_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "GH_WEB_DEPS ('${GH_WEB_DEPS}') holds no browser libraries: build with scripts/build-web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${GH_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${GH_WEB_DEPS}")

# C++ exceptions are part of the game's error handling (Emscripten turns them off unless asked).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten's sysroot carries SDL 1 headers under include/SDL, found before an imported target's
# include folders: SDL2's own folder goes first.
include_directories(BEFORE "${GH_WEB_DEPS}/include/SDL2")

# Emscripten's sysroot has a package file of its own for SDL2 (its downloaded port): the prefix's are
# taken by path.
set(gh_web_packages PATHS "${GH_WEB_DEPS}/lib/cmake" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(SDL2 REQUIRED CONFIG ${gh_web_packages})
find_package(SDL2_ttf REQUIRED CONFIG ${gh_web_packages})
# SDL2_image reads PNG with its stb_image code (scripts/web-deps), yet its package file asks for libpng
# whenever PNG is on: an empty stand-in answers for it.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG ${gh_web_packages})
find_package(pugixml REQUIRED CONFIG ${gh_web_packages})
find_package(ZLIB REQUIRED)
find_package(libzip REQUIRED CONFIG ${gh_web_packages})

# The desktop build's names for them.
function(gh_web_stand_in name)
  add_library(${name} INTERFACE IMPORTED)
  if(ARGN)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()
gh_web_stand_in(PkgConfig::SDL2_TTF SDL2_ttf::SDL2_ttf-static ZLIB::ZLIB)  # FreeType reads zlib
gh_web_stand_in(PkgConfig::SDL2_IMAGE SDL2_image::SDL2_image-static)
gh_web_stand_in(PkgConfig::PUGIXML pugixml::static)
gh_web_stand_in(PkgConfig::LIBZIP libzip::zip)
gh_web_stand_in(PkgConfig::CURL)
gh_web_stand_in(PkgConfig::FONTCONFIG)
gh_web_stand_in(nlohmann_json::nlohmann_json)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GH_WEB_DEPS}/include")

# The desktop's own sources are left out of the libraries; which web client a program makes is its
# own choice (below), so that one is left out too.
set(GH_SOURCES_LEFT_OUT
  ${CMAKE_SOURCE_DIR}/src/platform/net/CurlWebClient.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/FontMatchFontconfig.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/net/PlatformWebClientOffline.cpp)

# Linked into both programs.
set(GH_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio calls these JavaScript helpers; named in a file, as a '$' does not survive the makefiles.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json")

# The node program: the real file system, the process's environment and exit code.
function(gh_web_node_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME griddlehouse-node SUFFIX .js)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/net/PlatformWebClientOffline.cpp)
  target_link_options(${target} PRIVATE ${GH_WEB_LINK_OPTIONS} -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node-pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node-pre.js)
endfunction()

# The page: the game data, the picture packs (drawn into <build>/art-packs by the desktop build's
# art_packs tool: scripts/build-web) and the label fonts preloaded into the page's file system, at the
# places the game looks for them (/data, /data/art-packs, and the fonts where Debian keeps them). The
# page's own platform layer is src/platform/web/ (when it has sources).
set(GH_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(GH_WEB_PACK_SCALES "0.5x;1x;2x" CACHE STRING "The picture packs the page preloads (folders of <build>/art-packs)")
function(gh_web_page_program target)
  set(gh_web_pack_files)
  foreach(scale ${GH_WEB_PACK_SCALES})
    list(APPEND gh_web_pack_files "SHELL:--preload-file ${CMAKE_BINARY_DIR}/art-packs/${scale}@/data/art-packs/${scale}")
  endforeach()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME griddlehouse SUFFIX .html)
  file(GLOB page_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
  if(page_srcs)
    target_sources(${target} PRIVATE ${page_srcs})
  else()
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/net/PlatformWebClientOffline.cpp)
  endif()
  target_link_options(${target} PRIVATE ${GH_WEB_LINK_OPTIONS} -sENVIRONMENT=web -sMINIFY_HTML=0
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    ${gh_web_pack_files}
    "SHELL:--preload-file ${GH_WEB_FONT_DIR}/DejaVuSans.ttf@${GH_WEB_FONT_DIR}/DejaVuSans.ttf"
    "SHELL:--preload-file ${GH_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${GH_WEB_FONT_DIR}/DejaVuSans-Bold.ttf"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page-pre.js"
    # The page's own: the save folder in IndexedDB and the page template.
    -lidbfs.js "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page-pre.js
    ${CMAKE_BINARY_DIR}/art-packs/packs.stamp ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html)
endfunction()
