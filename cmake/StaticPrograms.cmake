# quillory and check_quillory linked statically, glibc and libstdc++ included, into static/.
# The libraries' archives: libsigc++'s as scripts/static builds it, RE2's and zlib's as Debian
# ships them.
find_library(QUILLORY_RE2_ARCHIVE NAMES libre2.a REQUIRED)
find_library(QUILLORY_ZLIB_ARCHIVE NAMES libz.a REQUIRED)
add_library(quillory_static_libraries INTERFACE)
target_link_libraries(quillory_static_libraries INTERFACE ${QUILLORY_STATIC_SIGC} ${QUILLORY_RE2_ARCHIVE}
  ${QUILLORY_ZLIB_ARCHIVE})
target_link_options(quillory_static_libraries INTERFACE -static)

add_executable(quillory_static $<TARGET_OBJECTS:quillory_main>)
target_link_libraries(quillory_static PRIVATE quillory_tool quillory_version)
add_executable(check_quillory_static $<TARGET_OBJECTS:check_quillory_main>)
target_link_libraries(check_quillory_static PRIVATE quillory_plugin quillory_version)
set_target_properties(quillory_static PROPERTIES OUTPUT_NAME quillory)
set_target_properties(check_quillory_static PROPERTIES OUTPUT_NAME check_quillory)
set_target_properties(quillory_static check_quillory_static PROPERTIES QUILLORY_STATIC ON
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/static)
