# Writes OUTPUT, the WiX source of the MSI, from TEMPLATE: the files that the install rules of the
# build tree BUILD put into the ZIP, staged beside OUTPUT, each a component of its own.
# wixl reads a file's Source relative to the folder of the WiX source.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(stage "${folder}/stage")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${stage}" --strip
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

function(add_folder relative indent)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/${relative}*")
  foreach(entry IN LISTS entries)
    # An id from the path, so that a file keeps its id, and its component its GUID, from build to build.
    string(MD5 id "${entry}")
    get_filename_component(name "${entry}" NAME)
    if(IS_DIRECTORY "${stage}/${entry}")
      string(APPEND QUILLORY_MSI_FILES "${indent}<Directory Id=\"d${id}\" Name=\"${name}\">\n")
      add_folder("${entry}/" "${indent}  ")
      string(APPEND QUILLORY_MSI_FILES "${indent}</Directory>\n")
    else()
      string(APPEND QUILLORY_MSI_FILES "${indent}<Component Id=\"c${id}\" Guid=\"*\" Win64=\"yes\">\n"
        "${indent}  <File Id=\"f${id}\" Name=\"${name}\" Source=\"stage/${entry}\" KeyPath=\"yes\"/>\n"
        "${indent}</Component>\n")
      string(APPEND QUILLORY_MSI_COMPONENTS "      <ComponentRef Id=\"c${id}\"/>\n")
    endif()
  endforeach()
  set(QUILLORY_MSI_FILES "${QUILLORY_MSI_FILES}" PARENT_SCOPE)
  set(QUILLORY_MSI_COMPONENTS "${QUILLORY_MSI_COMPONENTS}" PARENT_SCOPE)
endfunction()
add_folder("" "          ")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
