# Writes CHANGELOG.md as a Debian changelog for one package, the form Debian tools read in
# /usr/share/doc/PACKAGE/changelog.gz: "## VERSION (YYYY-MM-DD)" starts an entry, "- " an item,
# indented lines go on with it.
#   cmake -DCHANGELOG=... -DPACKAGE=... -DMAINTAINER=... -DOUTPUT=... -P DebianChangelog.cmake
cmake_minimum_required(VERSION 3.22)

file(STRINGS ${CHANGELOG} lines ENCODING UTF-8)
set(text "")
set(version "")
macro(close_entry)
  if(version)
    execute_process(COMMAND date -u -R -d "${date} 12:00" OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND text "\n -- ${MAINTAINER}  ${stamp}\n\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)")
    close_entry()
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
  elseif(version AND line MATCHES "^- (.*)")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(version AND line MATCHES "^  +(.*)")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_entry()
if(NOT version)
  message(FATAL_ERROR "${CHANGELOG} has no entry \"## VERSION (YYYY-MM-DD)\"")
endif()
file(WRITE ${OUTPUT} "${text}")
