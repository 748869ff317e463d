# The game that the application carries. See docs/writing-a-module.md.

set(KYV_GAME_DIR sample CACHE STRING "Folder of the game: absolute, or relative to this tree")
file(REAL_PATH "${KYV_GAME_DIR}" game_dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} EXPAND_TILDE)
file(REAL_PATH sample sample_dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR})

if(NOT KYV_GAME_DIR OR NOT EXISTS ${game_dir}/CMakeLists.txt)
  message(FATAL_ERROR "KYV_GAME_DIR must name a game's folder. There is no CMakeLists.txt in "
                      "\"${KYV_GAME_DIR}\".")
endif()
file(REAL_PATH ${PROJECT_BINARY_DIR} build_dir)
string(FIND "${game_dir}/" "${build_dir}/app/" position)
if(position EQUAL 0)
  message(FATAL_ERROR "KYV_GAME_DIR must lie outside ${KYV_APP_DIR}, which the build rewrites.")
endif()
string(COMPARE EQUAL "${game_dir}" "${sample_dir}" is_sample)
set(KYV_GAME_IS_SAMPLE ${is_sample} CACHE INTERNAL "Tells the scripts")

# Nothing may linger of an earlier game, or of a resource that has been withdrawn.
file(REMOVE_RECURSE ${KYV_APP_DIR}/resources)
if(NOT game_dir STREQUAL "${KYV_PACKED_GAME_DIR}")
  file(REMOVE_RECURSE ${KYV_APP_DIR}/packed)
  set(KYV_PACKED_GAME_DIR ${game_dir} CACHE INTERNAL "The game that the packed files are of")
endif()

# kyv_add_game()
# Copies the game's built-in resources, and runs its CMakeLists.txt.
function(kyv_add_game)
  file(GLOB_RECURSE resources RELATIVE ${game_dir} CONFIGURE_DEPENDS ${game_dir}/resources/*)
  foreach(resource IN LISTS resources)
    configure_file(${game_dir}/${resource} ${KYV_APP_DIR}/${resource} COPYONLY)
  endforeach()

  if(KYV_GAME_IS_SAMPLE)
    add_subdirectory(sample)
  else()
    add_subdirectory(${game_dir} ${PROJECT_BINARY_DIR}/game)
  endif()
endfunction()
