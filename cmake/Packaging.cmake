# The Debian package: `cpack -G DEB` (or plain `cpack`) in the build folder makes
# knotplate_<version>_<arch>.deb, installed under /usr. scripts/check-package.sh checks it.

# CPack runs this file once more on its staging folder (CPACK_PRE_BUILD_SCRIPTS below): the
# folders it made honour the packer's umask, and a 0700 or 0750 /usr/share/knotplate would
# lock users out of the installed files.
if(CPACK_TEMPORARY_DIRECTORY)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(path IN LISTS staged)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      file(CHMOD "${path}" PERMISSIONS
           OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  return()
endif()

set(KNOTPLATE_DEBIAN_SOURCE ${PROJECT_SOURCE_DIR}/data/debian)
set(KNOTPLATE_DEBIAN_BINARY ${PROJECT_BINARY_DIR}/debian)
# Not CMAKE_INSTALL_DOCDIR: that is named after the project, and Debian wants the package's name.
set(KNOTPLATE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/knotplate)

# Debian wants the changelog gzipped; -n leaves out the time stamp, so the package is
# reproducible. (The manual pages are written by knotplate-cli: src/CMakeLists.txt.)
add_custom_command(
  OUTPUT ${KNOTPLATE_DEBIAN_BINARY}/changelog.gz
  COMMAND sh -c "mkdir -p \"$2\" && gzip -9n <\"$1\" >\"$2/changelog.gz\""
          sh ${KNOTPLATE_DEBIAN_SOURCE}/changelog ${KNOTPLATE_DEBIAN_BINARY}
  DEPENDS ${KNOTPLATE_DEBIAN_SOURCE}/changelog
  VERBATIM)
add_custom_target(knotplate_debian_docs ALL DEPENDS ${KNOTPLATE_DEBIAN_BINARY}/changelog.gz)
install(FILES ${KNOTPLATE_DEBIAN_SOURCE}/copyright ${KNOTPLATE_DEBIAN_BINARY}/changelog.gz
        DESTINATION ${KNOTPLATE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME knotplate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KnotPlate developers")
set(CPACK_PACKAGE_CONTACT "The KnotPlate developers <knotplate@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer of Chinese-knot character plates")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${KNOTPLATE_DEBIAN_SOURCE}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.org)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the CJK fonts plates are drawn with, and Qt's WebP and TIFF
# readers. Debian 12's libqt6gui6 carries the xcb platform plugin itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei, fonts-arphic-uming, qt6-image-formats-plugins")
# Qt's own dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
