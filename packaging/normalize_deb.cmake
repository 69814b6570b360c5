# SPDX-License-Identifier: MIT
#
# Run by cpack on each .deb it has made (CPACK_POST_BUILD_SCRIPTS). cpack gives the package's
# members (debian-binary, control.tar.gz, data.tar.xz) the permissions its own temporary files
# had, so that a different umask would give a different package; dpkg-deb writes them as 0644,
# and so is each member's mode here rewritten. The member headers are ASCII, 60 bytes each after
# the 8 of "!<arch>\n"; the mode is 8 bytes at offset 40, the size 10 bytes at offset 48, and
# each member is padded to an even length.
set(sq_mode "100644  ")
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/sq-member-mode" "${sq_mode}")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${deb}" sq_size)
  file(READ "${deb}" sq_magic LIMIT 8)
  if(NOT sq_magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${deb} is not an ar archive")
  endif()
  set(sq_offset 8)
  while(sq_offset LESS sq_size)
    file(READ "${deb}" sq_header OFFSET ${sq_offset} LIMIT 60)
    string(SUBSTRING "${sq_header}" 40 8 sq_member_mode)
    string(SUBSTRING "${sq_header}" 48 10 sq_member_size)
    string(STRIP "${sq_member_size}" sq_member_size)
    if(NOT sq_member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no member header at byte ${sq_offset}")
    endif()
    if(NOT sq_member_mode STREQUAL sq_mode)
      math(EXPR sq_mode_offset "${sq_offset} + 40")
      execute_process(COMMAND dd "if=${CPACK_TOPLEVEL_DIRECTORY}/sq-member-mode" "of=${deb}"
                              bs=1 seek=${sq_mode_offset} count=8 conv=notrunc status=none
                      RESULT_VARIABLE sq_status)
      if(NOT sq_status EQUAL 0)
        message(FATAL_ERROR "Could not rewrite a member's mode in ${deb}")
      endif()
    endif()
    math(EXPR sq_offset "${sq_offset} + 60 + ${sq_member_size} + (${sq_member_size} % 2)")
  endwhile()
endforeach()
file(REMOVE "${CPACK_TOPLEVEL_DIRECTORY}/sq-member-mode")
