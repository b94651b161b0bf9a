# Writes the resource script of a program from its version definition: the
# VERSIONINFO block, and the manifest that makes the program's code page UTF-8.
#
#   cmake -DDEFINITION=tool/Quillory.version -DMANIFEST=... -DRESOURCE=out.rc -P VersionResource.cmake
file(STRINGS "${DEFINITION}" lines ENCODING UTF-8)
set(fixed "")
set(values "")
set(translation "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  elseif(line MATCHES "^(FILEVERSION|PRODUCTVERSION|FILEFLAGSMASK|FILEFLAGS|FILEOS|FILETYPE|FILESUBTYPE)[ \t]+(.*[^ \t])[ \t]*$")
    string(APPEND fixed "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
  elseif(line MATCHES "^TRANSLATION[ \t]+(0[xX][0-9A-Fa-f]+|[0-9]+)[ \t]*,[ \t]*(0[xX][0-9A-Fa-f]+|[0-9]+)[ \t]*$")
    set(language "${CMAKE_MATCH_1}")
    set(codePage "${CMAKE_MATCH_2}")
    math(EXPR block "(${language} << 16) | ${codePage}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${block}" 2 -1 block)
    string(LENGTH "${block}" digits)
    while(digits LESS 8)
      string(PREPEND block "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    string(TOUPPER "${block}" block)
    set(translation "${language}, ${codePage}")
  elseif(line MATCHES "^VALUE[ \t]+\"([^\"]+)\"[ \t]*,[ \t]*\"([^\"]*)\"[ \t]*$")
    # The resource compiler reads a backslash as the start of an escape.
    string(REPLACE "\\" "\\\\" text "${CMAKE_MATCH_2}")
    string(APPEND values "            VALUE \"${CMAKE_MATCH_1}\", \"${text}\"\n")
  else()
    message(FATAL_ERROR "${DEFINITION}: cannot read \"${line}\"")
  endif()
endforeach()
if(translation STREQUAL "")
  message(FATAL_ERROR "${DEFINITION}: no TRANSLATION")
endif()

file(WRITE "${RESOURCE}.new" "// Written by the build from ${DEFINITION}.
1 VERSIONINFO
${fixed}BEGIN
    BLOCK \"StringFileInfo\"
    BEGIN
        BLOCK \"${block}\"
        BEGIN
${values}        END
    END
    BLOCK \"VarFileInfo\"
    BEGIN
        VALUE \"Translation\", ${translation}
    END
END

1 24 \"${MANIFEST}\"
")
file(RENAME "${RESOURCE}.new" "${RESOURCE}")
