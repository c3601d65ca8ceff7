# tolma_loadable_library(<Name> DESCRIPTION <text> SOURCES ...)
#
# A library that a program loads by file name at a button press: the file is
# "<Name>.so" beside the programs and carries a version record.
function(tolma_loadable_library name)
  cmake_parse_arguments(PARSE_ARGV 1 LL "" "DESCRIPTION" "SOURCES")
  add_library(${name} MODULE ${LL_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" CXX_VISIBILITY_PRESET hidden)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/common)
  tolma_version_info(${name} DESCRIPTION "${LL_DESCRIPTION}" INTERNAL_NAME "${name}")
endfunction()
