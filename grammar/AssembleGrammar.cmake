# arcadm_grammar(<output> PREFIX <prefix> TOKENS <table.def> FILES <file>...)
#
# Writes one Bison grammar from its files, in the order given: the first one
# holds the declarations, the others rules (the last may open the epilogue
# with %%). In the text, @ARCADM_TOKENS@ becomes one %token line per row of the
# token table, @ARCADM_PREFIX@ the parser's name prefix, and
# @ARCADM_EXPECT_SR@ the sum of the files' lines
#     //! conflicts: N shift/reduce
# (a deterministic parser may have no reduce/reduce conflict at all).
# CMake runs again when a file or the table changes; the output is rewritten
# only when its text changes.
function(arcadm_grammar output)
  cmake_parse_arguments(ARG "" "PREFIX;TOKENS" "FILES" ${ARGN})

  set(tokens "")
  file(STRINGS ${ARG_TOKENS} rows REGEX "^ARCADM_TOKEN\\(")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^ARCADM_TOKEN\\(([A-Za-z0-9_]+), *([0-9]+)\\).*$" "%token \\1 \\2" decl "${row}")
    string(APPEND tokens "${decl}\n")
  endforeach()

  set(sr 0)
  set(text "")
  foreach(file IN LISTS ARG_FILES)
    file(READ ${file} content)
    file(STRINGS ${file} counts REGEX "^//! conflicts:")
    foreach(line IN LISTS counts)
      if(NOT line MATCHES "^//! conflicts: *([0-9]+) shift/reduce *$")
        message(FATAL_ERROR "${file}: expected \"//! conflicts: N shift/reduce\", got \"${line}\"")
      endif()
      math(EXPR sr "${sr} + ${CMAKE_MATCH_1}")
    endforeach()
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    string(APPEND text "// ---- ${name}\n${content}\n")
  endforeach()

  string(REPLACE "@ARCADM_TOKENS@" "${tokens}" text "${text}")
  string(REPLACE "@ARCADM_PREFIX@" "${ARG_PREFIX}" text "${text}")
  string(REPLACE "@ARCADM_EXPECT_SR@" "${sr}" text "${text}")

  set(old "")
  if(EXISTS ${output})
    file(READ ${output} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES} ${ARG_TOKENS})
endfunction()
