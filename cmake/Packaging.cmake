# The Debian package: `cpack -G DEB` in a build folder makes pellucor_<version>_amd64.deb, installed
# under /usr. Its dependencies are worked out by dpkg-shlibdeps from the binaries (dpkg-dev),
# and Qt's translations added by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellucor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Pellucor maintainers <maintainers@pellucor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop video converter for AVI files")
# CPack starts every line of the long description with the one space Debian asks for; lines
# stay under 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pellucor turns AVI files into MPEG-1/2, MP4 (MPEG-4, H.264, H.265),
WMV, FLV, MOV or MP3, each shaped by a preset or a custom profile. It
converts a list of files into a folder, or watches a folder tree and converts
every complete new file into a mirrored output tree with a daily log.
pellucor-cli does the same from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the file dialog, the Yes and No buttons) in the window's language are loaded at
# run time from Qt's translations, which no library link names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pellucor.invalid")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

# What Debian's policy asks of every package beside the program: the manual pages, the copyright
# and a changelog, compressed without time stamps so that builds repeat byte for byte.
set(PELLUCOR_DOC_OUT ${CMAKE_BINARY_DIR}/doc)
set(PELLUCOR_PACKAGE_DOCS)
foreach(page pellucor.1 pellucor-cli.1)
  add_custom_command(OUTPUT ${PELLUCOR_DOC_OUT}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PELLUCOR_DOC_OUT}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/man/${page} > ${PELLUCOR_DOC_OUT}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/${page} VERBATIM)
  list(APPEND PELLUCOR_PACKAGE_DOCS ${PELLUCOR_DOC_OUT}/${page}.gz)
  install(FILES ${PELLUCOR_DOC_OUT}/${page}.gz DESTINATION share/man/man1)
endforeach()
add_custom_command(OUTPUT ${PELLUCOR_DOC_OUT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PELLUCOR_DOC_OUT}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${PELLUCOR_DOC_OUT}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog VERBATIM)
list(APPEND PELLUCOR_PACKAGE_DOCS ${PELLUCOR_DOC_OUT}/changelog.gz)
add_custom_target(pellucor_package_docs ALL DEPENDS ${PELLUCOR_PACKAGE_DOCS})
install(FILES ${PELLUCOR_DOC_OUT}/changelog.gz ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION share/doc/pellucor)

include(CPack)
