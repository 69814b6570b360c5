# The program's version, from project() in CMakeLists.txt, as a header for the code that shows
# it: link sq_version and include "sq/version.h" for sq::kVersion.

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/sq/version.h
               @ONLY)
add_library(sq_version INTERFACE)
target_include_directories(sq_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
