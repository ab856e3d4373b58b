# Installs the build into a fresh prefix and starts the installed game from there: it must report
# its version and find its data under the prefix, not in the build tree.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P InstallTest.cmake
cmake_minimum_required(VERSION 3.22)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

foreach(file games/cardrow share/games/cardrow/localization.bytes share/games/cardrow/Cards/1.png
             share/games/cardrow/audio/coin.wav share/games/cardrow/audio/music_1.ogg
             share/games/cardrow/privacy/en.html share/games/cardrow/privacy/ru.html
             share/applications/cardrow.desktop share/pixmaps/cardrow.png share/games/cardrow/UI/1.json
             share/icons/hicolor/16x16/apps/cardrow.png share/icons/hicolor/256x256/apps/cardrow.png
             share/man/man6/cardrow.6.gz share/doc/cardrow/copyright share/doc/cardrow/changelog.gz)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The icon is the game's own, not a placeholder.
file(SHA256 ${prefix}/share/pixmaps/cardrow.png installed_icon)
file(SHA256 ${BUILD_DIR}/data/Icon/cardrow-256.png painted_icon)
if(NOT installed_icon STREQUAL painted_icon)
  message(FATAL_ERROR "the installed icon is not the painted one")
endif()

file(READ ${prefix}/share/applications/cardrow.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name[ru]=Кардроу" "Exec=cardrow" "Icon=cardrow" "Categories=Game;CardGame;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks '${line}'")
  endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${prefix}/share/applications/cardrow.desktop RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()

execute_process(COMMAND ${prefix}/games/cardrow --version RESULT_VARIABLE code OUTPUT_VARIABLE out)
string(FIND "${out}" "cardrow ${VERSION}\n\nMIT License\n" licence)
if(NOT code EQUAL 0 OR NOT licence EQUAL 0)
  message(FATAL_ERROR "--version printed '${out}' (exit ${code})")
endif()

# A short headless run: the log names the installed data folder and nothing is missing from it.
execute_process(COMMAND ${prefix}/games/cardrow --headless --seconds 3 --data-dir ${WORK_DIR}/player
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE errors TIMEOUT 120)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed game failed (exit ${code}): ${errors}")
endif()
file(READ ${WORK_DIR}/player/cardrow.log log)
string(FIND "${log}" "OTHER:${prefix}/share/games/cardrow" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed game did not read its data from ${prefix}/share/games/cardrow:\n${log}")
endif()
# A plain install is the game alone: the backend's files go only with their component.
foreach(file sbin/cardrow-backend share/man/man8/cardrow-backend.8.gz)
  if(EXISTS ${prefix}/${file})
    message(FATAL_ERROR "a plain install also installed ${file}")
  endif()
endforeach()
foreach(missing "Sound left out" "[error]")
  string(FIND "${log}" "${missing}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the installed game logged '${missing}':\n${log}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
