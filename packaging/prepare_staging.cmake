# SPDX-License-Identifier: MIT
#
# Run by cpack on the files it has installed for the package, before it archives them
# (CPACK_PRE_BUILD_SCRIPTS): the program, already stripped, also loses the sections that Debian
# drops from its own packages, the compilers' identification and the old-style notes.
set(sq_program "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/stridequillary")
execute_process(COMMAND "${CPACK_SQ_STRIP}" --remove-section=.comment --remove-section=.note
                        "${sq_program}"
                RESULT_VARIABLE sq_status)
if(NOT sq_status EQUAL 0)
  message(FATAL_ERROR "Could not strip ${sq_program}")
endif()
