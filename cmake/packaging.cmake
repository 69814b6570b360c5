# SPDX-License-Identifier: MIT
#
# Installation, and the Debian package built with CPack.
#   cmake --install build/program --prefix DIR   puts bin/stridequillary, the manual page
#                                                (gzip-compressed) and the copyright and
#                                                changelog under DIR
#   cmake --preset package && cmake --build --preset package && cpack --preset package
#                                                builds build/package/stridequillary_2.7-1_ARCH.deb
#
# The package is reproducible: every date in it is SOURCE_DATE_EPOCH, taken from the environment
# when set there, otherwise from the date of the last commit (see packaging/cpack_options.cmake);
# every file belongs to root and has fixed permissions.

include(GNUInstallDirs)

set(SQ_DEBIAN_REVISION 1)
set(SQ_MAINTAINER "STRIDEQUILLARY maintainers <stridequillary@example.org>")
set(SQ_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})

# The manual page and the changelog as Debian ships them: gzip at the highest level, without the
# file's name or date in the header.
set(sq_packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(sq_compressed)
foreach(pair "man/stridequillary.1:stridequillary.1" "packaging/changelog:changelog.Debian")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(
    OUTPUT ${sq_packaging_out}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${sq_packaging_out}/${name}
    COMMAND gzip -9nf ${sq_packaging_out}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND sq_compressed ${sq_packaging_out}/${name}.gz)
endforeach()
add_custom_target(sq_compressed_docs ALL DEPENDS ${sq_compressed})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${sq_packaging_out}/stridequillary.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${sq_packaging_out}/changelog.Debian.gz
        DESTINATION ${SQ_DOC_DIR})
# What lintian is told to pass over, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the STRIDEQUILLARY authors")
set(CPACK_PACKAGE_CONTACT "${SQ_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal handicapping aid for harness races")
# The long description, as Debian wants it: lines within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "STRIDEQUILLARY works from the day's printed racing form. Guidance pages\n"
       "explain the method and the rules for striking horses out; a two-page entry\n"
       "form asks the facts of each horse, and every horse is rated in fifths of a\n"
       "second, the lower the better. The field is shown in rating order and can\n"
       "be printed on a line printer or to a file. One run handles any number of\n"
       "races; every horse is kept in a CSV race record, from which the races can\n"
       "be rated and printed again.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SQ_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SQ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The print client is loaded only when a report goes to a print queue, so dpkg-shlibdeps does not
# see it; without it files and devices still print.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Read by cpack itself each time it runs: the date of the files, the checks of the changelog,
# the final stripping of the program and the modes of the members of the .deb.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/prepare_staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/normalize_deb.cmake)
set(CPACK_SQ_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SQ_STRIP ${CMAKE_STRIP})
set(CPACK_SQ_CHANGELOG_VERSION "${PROJECT_VERSION}-${SQ_DEBIAN_REVISION}")

# The file CPack makes, for the package tests.
find_program(SQ_DPKG dpkg)
if(SQ_DPKG)
  execute_process(COMMAND ${SQ_DPKG} --print-architecture OUTPUT_VARIABLE sq_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(SQ_DEB_FILE
      ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}-${SQ_DEBIAN_REVISION}_${sq_arch}.deb)
endif()

include(CPack)
