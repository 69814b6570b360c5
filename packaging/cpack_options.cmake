# SPDX-License-Identifier: MIT
#
# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE).

# Every date in the package (the files, the control archive and the package's own members) is
# SOURCE_DATE_EPOCH: kept when the environment sets it, otherwise the date of the last commit.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_SQ_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE sq_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE sq_git_status ERROR_QUIET)
  if(NOT sq_git_status EQUAL 0 OR NOT sq_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No commit to date the package by: set SOURCE_DATE_EPOCH "
                        "(seconds since 1970) for a build outside the git repository.")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${sq_epoch}")
endif()

# The changelog's latest entry must be the version being packaged.
file(STRINGS "${CPACK_SQ_SOURCE_DIR}/packaging/changelog" sq_latest LIMIT_COUNT 1)
if(NOT sq_latest MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_SQ_CHANGELOG_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${sq_latest}\": add an entry for "
                      "${CPACK_SQ_CHANGELOG_VERSION} at the top.")
endif()

# Without dpkg-shlibdeps cpack would make a package with no Depends at all; without file it
# cannot tell the program from the other files.
foreach(tool dpkg-shlibdeps file)
  find_program(sq_tool_${tool} ${tool})
  if(NOT sq_tool_${tool})
    message(FATAL_ERROR "The package needs ${tool}: run scripts/setup.sh --tests "
                        "(it installs dpkg-dev and file).")
  endif()
endforeach()
