# kyv_library(<name> [EXPORTED] SOURCES ... [PUBLIC ...] [PRIVATE ...])
# A static library of the shell. The symbols of an EXPORTED one are there for modules to link to.
function(kyv_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXPORTED" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                            ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(arg_EXPORTED)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
    set_property(GLOBAL APPEND PROPERTY KYV_EXPORTED_LIBRARIES ${name})
  endif()
endfunction()

# kyv_export_services(<executable>)
# Links the exported libraries whole, since a module calls parts that the shell itself never does.
function(kyv_export_services target)
  get_property(libraries GLOBAL PROPERTY KYV_EXPORTED_LIBRARIES)
  foreach(library IN LISTS libraries)
    target_link_libraries(${target} PRIVATE $<TARGET_OBJECTS:${library}> ${library})
  endforeach()
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

# kyv_module(<name> <source>...)
# A game module. It links none of the shell's libraries: the running shell supplies them.
function(kyv_module name)
  add_library(${name} MODULE ${ARGN})
  target_include_directories(${name} PRIVATE ${Kyv_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES PREFIX "")
endfunction()
