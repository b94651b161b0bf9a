# The manual page and the documents in the places Debian's policy gives them: the page and the
# changelog compressed with gzip -9n (no name or time stamp inside, so a rebuild is identical),
# the copyright in the machine-readable format, all under share/doc/quillory.
find_program(QUILLORY_GZIP gzip REQUIRED)
set(QUILLORY_GZIPPED ${PROJECT_BINARY_DIR}/gzipped)
set(QUILLORY_GZIPPED_FILES "")
foreach(source docs/quillory.1 docs/check_quillory.1 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${QUILLORY_GZIPPED}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${QUILLORY_GZIPPED}/${name}
    COMMAND ${QUILLORY_GZIP} -9nf ${QUILLORY_GZIPPED}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND QUILLORY_GZIPPED_FILES ${QUILLORY_GZIPPED}/${name}.gz)
endforeach()
add_custom_target(quillory_gzipped_docs ALL DEPENDS ${QUILLORY_GZIPPED_FILES})

set(QUILLORY_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillory)
install(FILES ${QUILLORY_GZIPPED}/quillory.1.gz ${QUILLORY_GZIPPED}/check_quillory.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README as packaged, with every file it links to where its links lead: the license is the
# copyright file beside it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md QUILLORY_README)
string(REPLACE "](LICENSE)" "](copyright)" QUILLORY_README "${QUILLORY_README}")
file(WRITE ${PROJECT_BINARY_DIR}/packaged/README.md "${QUILLORY_README}")
install(FILES ${PROJECT_BINARY_DIR}/packaged/README.md packaging/debian/copyright
  ${QUILLORY_GZIPPED}/changelog.gz DESTINATION ${QUILLORY_DOCDIR})
install(FILES docs/supervisors.md docs/monitoring.md docs/containers.md docs/windows.md docs/cost-by-distance.svg
  DESTINATION ${QUILLORY_DOCDIR}/docs)
