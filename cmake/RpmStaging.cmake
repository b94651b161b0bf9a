# Run by CPack on the staged files, for the RPM only: the plugin goes where Red Hat-family engines
# look for it, the license where %license puts it, and the Debian changelog and copyright, written
# in Debian's own formats, stay out.
if(NOT CPACK_GENERATOR STREQUAL "RPM")
  return()
endif()
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(plugins "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUILLORY_RPM_LIBDIR}/nagios/plugins")
if(NOT CPACK_QUILLORY_RPM_LIBDIR STREQUAL "lib")
  file(MAKE_DIRECTORY "${usr}/${CPACK_QUILLORY_RPM_LIBDIR}")
  file(RENAME "${usr}/lib/nagios" "${usr}/${CPACK_QUILLORY_RPM_LIBDIR}/nagios")
endif()
file(REMOVE "${usr}/share/doc/quillory/changelog.gz" "${usr}/share/doc/quillory/copyright")
# The README's link to the license leads where %license puts it.
file(READ "${usr}/share/doc/quillory/README.md" readme)
string(REPLACE "](copyright)" "](../../licenses/quillory/LICENSE)" readme "${readme}")
file(WRITE "${usr}/share/doc/quillory/README.md" "${readme}")
file(COPY "${CPACK_QUILLORY_LICENSE}" DESTINATION "${usr}/share/licenses/quillory"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The package's words the Red Hat way, read by CPack after this script in the same scope: a
# packager, a summary that starts with a capital, paragraphs parted by a blank line instead of
# Debian's dot, and the plugin's folder of this package.
string(APPEND CPACK_RPM_SPEC_MORE_DEFINE "\n%define packager ${CPACK_PACKAGE_CONTACT}")
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(TOUPPER "${first}" first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
string(REPLACE "\n.\n" "\n\n" description "${CPACK_PACKAGE_DESCRIPTION}")
string(REPLACE "/usr/lib/nagios/plugins" "${plugins}" CPACK_RPM_PACKAGE_DESCRIPTION "${description}")
