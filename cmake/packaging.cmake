# Installation of the manual page, and the Debian package built with CPack.
#   cmake --install build/release --prefix DIR   puts bin/stridequillary and
#                                                share/man/man1/stridequillary.1 under DIR
#   cmake --preset package && cmake --build --preset package && cpack --preset package
#                                                builds build/package/stridequillary_*.deb

include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/man/stridequillary.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stridequillary)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "STRIDEQUILLARY")
set(CPACK_PACKAGE_CONTACT "STRIDEQUILLARY maintainers <maintainers@stridequillary.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal handicapping aid for harness races")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Works from the day's printed racing form: guidance pages explain the method and the\n"
       "elimination rules, a two-page entry form asks the facts of each horse, and every horse\n"
       "is rated in fifths of a second (lower is better). The field is shown in rating order\n"
       "and can be printed on a line printer or to a file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libncursesw6 (>= 6), libtinfo6 (>= 6), libstdc++6 (>= 12), libgcc-s1, libc6 (>= 2.34)")

include(CPack)
