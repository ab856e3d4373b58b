# Builds the Debian packages from the build tree and holds them to what a distribution asks:
# lintian finds nothing (errors, warnings), the AppStream metadata validates, the game's package
# stays small.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -P PackageTest.cmake
cmake_minimum_required(VERSION 3.22)

set(out ${BUILD_DIR}/package-test)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND cpack -B ${out} WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE code OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()
file(GLOB debs ${out}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected the cardrow and cardrow-backend packages, found: ${debs}")
endif()

find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${debs} RESULT_VARIABLE code OUTPUT_VARIABLE log
                  ERROR_VARIABLE log)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "lintian:\n${log}")
  endif()
else()
  message(WARNING "lintian is not installed: the packages are not checked")
endif()

foreach(deb ${debs})
  if(deb MATCHES "/cardrow_[^/]*\\.deb$")
    file(SIZE ${deb} size)
    if(size GREATER 8388608)
      message(FATAL_ERROR "${deb} is ${size} bytes, more than 8 MiB")
    endif()
    execute_process(COMMAND dpkg-deb -x ${deb} ${out}/game)
  endif()
endforeach()
file(GLOB metainfo ${out}/game/usr/share/metainfo/*.metainfo.xml)
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --explain ${metainfo} RESULT_VARIABLE code
                  OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${log}")
  endif()
endif()
file(REMOVE_RECURSE ${out})
