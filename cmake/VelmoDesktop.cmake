# What makes Velmo a desktop application: the menu entry, the icon, the bundle's file
# type and the software-centre metadata, and the Debian package that carries them with
# the programs (`cpack -G DEB` in the build folder).

# The metadata names its screenshot by a web address; the image lives in the sources.
set(VELMO_SOURCE_URL "https://velmo.jp/source" CACHE STRING
    "Web address of the source tree, for the screenshot named in the metadata")
set(VELMO_METAINFO_ID jp.velmo.Velmo)
configure_file(${CMAKE_SOURCE_DIR}/data/${VELMO_METAINFO_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${VELMO_METAINFO_ID}.metainfo.xml @ONLY)

install(FILES ${CMAKE_SOURCE_DIR}/data/velmo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/velmo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/velmo-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME velmo.xml)
install(FILES ${CMAKE_BINARY_DIR}/data/${VELMO_METAINFO_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VENDOR "The Velmo developers")
set(CPACK_PACKAGE_CONTACT "The Velmo developers <velmo@velmo.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design and print Japanese business cards")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmo designs and prints Japanese business cards on A4 label sheets or as PDF, keeps\nthem in a card library and reads and writes submission bundles (.oxu) for print shops.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the linked libraries: the fonts the Windows font names fall back to, the
# window-system plugins of Qt.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_STRIP_FILES ON)
include(CPack)
