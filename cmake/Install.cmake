# Installing the game the way a desktop expects it:
#   games/griddlehouse                       (GH_INSTALL_BINDIR; games/ as the FHS and Debian place games)
#   share/griddlehouse/                      the game data (found relative to the binary at run time)
#   share/applications/<id>.desktop          the launcher entry
#   share/metainfo/<id>.metainfo.xml         the AppStream description software centres show
#   share/icons/hicolor/<N>x<N>/apps/<id>.png and scalable/apps/<id>.svg
#   share/doc/griddlehouse/copyright         the licence
# and a Debian package of the same tree through CPack:  cmake --build --preset release --target package
include(GNUInstallDirs)

set(GH_APP_ID "com.quillmere.griddlehouse")
set(GH_INSTALL_BINDIR "games" CACHE STRING "Folder of the installed binary, relative to the prefix")
set(GH_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/griddlehouse")
set(GH_ICON_SIZES 16 24 32 48 64 128 256 512)

# The data folder as the binary sees it from its own folder in an install.
file(RELATIVE_PATH gh_data_relative "/gh-prefix/${GH_INSTALL_BINDIR}" "/gh-prefix/${GH_INSTALL_DATA_DIR}")
target_compile_definitions(gh_app PRIVATE GH_INSTALL_DATA_RELATIVE="${gh_data_relative}")

# The icon in the theme's sizes, drawn from the same SVG the window shows.
if(GH_SVG_RASTER)
add_executable(gh_render_icon ${CMAKE_SOURCE_DIR}/tools/render_icon.cpp)
target_link_libraries(gh_render_icon PRIVATE PkgConfig::RSVG PkgConfig::CAIRO)
set(gh_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(gh_icon_pngs)
foreach(size ${GH_ICON_SIZES})
  list(APPEND gh_icon_pngs ${gh_icon_dir}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${gh_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gh_icon_dir}
  COMMAND gh_render_icon ${CMAKE_SOURCE_DIR}/data/art/app/icon.svg ${gh_icon_dir} ${GH_ICON_SIZES}
  DEPENDS gh_render_icon ${CMAKE_SOURCE_DIR}/data/art/app/icon.svg
  COMMENT "Drawing the desktop icon")
add_custom_target(gh_icons ALL DEPENDS ${gh_icon_pngs})
endif()

install(TARGETS griddlehouse RUNTIME DESTINATION ${GH_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${GH_INSTALL_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(GH_SVG_RASTER)
foreach(size ${GH_ICON_SIZES})
  install(FILES ${gh_icon_dir}/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${GH_APP_ID}.png)
endforeach()
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/art/app/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GH_APP_ID}.svg)
set(gh_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/griddlehouse)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${gh_doc_dir})
# Debian wants the changelog and the manual page compressed.
set(gh_changelog_gz ${CMAKE_BINARY_DIR}/changelog.gz)
set(gh_manual_gz ${CMAKE_BINARY_DIR}/griddlehouse.6.gz)
add_custom_command(OUTPUT ${gh_changelog_gz}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${gh_changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${gh_manual_gz}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/griddlehouse.6 > ${gh_manual_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/griddlehouse.6)
add_custom_target(gh_changelog ALL DEPENDS ${gh_changelog_gz} ${gh_manual_gz})
install(FILES ${gh_changelog_gz} DESTINATION ${gh_doc_dir})
install(FILES ${gh_manual_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# --- the Debian package -----------------------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "griddlehouse")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Quillmere Games")
set(CPACK_PACKAGE_CONTACT "Quillmere Games <games@quillmere.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "burger counter time-management game")
set(CPACK_PACKAGE_DESCRIPTION "Serve the orders of a burger counter against the clock: stack buns, patties and\n toppings as each guest asks, earn coins and stars, and open new worlds.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillmere.example/griddlehouse")
set(CPACK_STRIP_FILES ON)
include(CPack)
target_compile_definitions(gh_app PRIVATE GH_VERSION="${PROJECT_VERSION}")
