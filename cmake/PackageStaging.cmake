# Run by CPack on the staged files, as Debian's own packaging tools would: directories that the
# install made under a strict umask become rwxr-xr-x, whoever builds the package, and the
# programs lose the compiler's .comment and .note sections that plain strip leaves.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
    continue()
  elseif(IS_DIRECTORY "${entry}")
    file(CHMOD "${entry}" PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  elseif(CPACK_QUILLORY_STRIP AND entry MATCHES "/(bin|plugins)/[^/]+$")
    execute_process(COMMAND "${CPACK_QUILLORY_STRIP}" --remove-section=.comment --remove-section=.note "${entry}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
