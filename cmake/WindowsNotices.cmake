# What the licences of the libraries linked into quillory.exe ask of the ZIP: their copyright
# notices and licence texts, taken from the Debian packages they were built from (zlib's licence
# text is part of its copyright file); the source of libsigc++ as it was built; and the program's
# own objects with the way to link them again against a changed libsigc++, which the LGPL gives
# every user the right to do.
set(QUILLORY_SIGC_SOURCE "" CACHE PATH "The libsigc++ source the program is built from (scripts/windows keeps it)")
set(QUILLORY_NOTICES
  /usr/share/doc/libsigc++-2.0-dev/copyright
  /usr/share/doc/libz-mingw-w64-dev/copyright
  /usr/share/doc/libre2-dev/copyright
  /usr/share/doc/mingw-w64-x86-64-dev/copyright
  /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
  /usr/share/common-licenses/LGPL-2.1
  /usr/share/common-licenses/LGPL-3
  /usr/share/common-licenses/GPL-3)
foreach(notice IN LISTS QUILLORY_NOTICES QUILLORY_SIGC_SOURCE)
  if(NOT EXISTS "${notice}")
    message(FATAL_ERROR "The ZIP needs ${notice}; bash scripts/windows installs and names what it needs.")
  endif()
endforeach()

configure_file(packaging/windows/THIRD-PARTY.txt.in ${PROJECT_BINARY_DIR}/THIRD-PARTY.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/THIRD-PARTY.txt DESTINATION .)
install(FILES /usr/share/doc/libsigc++-2.0-dev/copyright DESTINATION third-party/libsigc++)
install(DIRECTORY ${QUILLORY_SIGC_SOURCE}/ DESTINATION third-party/libsigc++/source)
install(FILES /usr/share/doc/libz-mingw-w64-dev/copyright DESTINATION third-party/zlib)
install(FILES /usr/share/doc/libre2-dev/copyright DESTINATION third-party/re2)
# RE2 as built for mingw-w64, which the relinking commands link in.
find_library(QUILLORY_RE2_ARCHIVE libre2.a HINTS ${RE2_LIBRARY_DIRS} REQUIRED NO_CMAKE_FIND_ROOT_PATH)
install(FILES ${QUILLORY_RE2_ARCHIVE} DESTINATION relink)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION third-party/mingw-w64)
install(FILES /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright DESTINATION third-party/gcc)
install(FILES /usr/share/common-licenses/LGPL-2.1 /usr/share/common-licenses/LGPL-3
  /usr/share/common-licenses/GPL-3 DESTINATION third-party/licenses)
install(TARGETS quillory_tool quillory_support quillory_platform ARCHIVE DESTINATION relink)
install(TARGETS quillory_plugin ARCHIVE DESTINATION relink)
install(FILES $<TARGET_OBJECTS:quillory_main> $<TARGET_OBJECTS:check_quillory_main>
  $<TARGET_OBJECTS:quillory_version> DESTINATION relink)
