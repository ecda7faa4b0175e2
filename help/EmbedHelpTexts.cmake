# Writes OUTPUT, the C++ table of the help texts by row number, for every row
# of ROWS (HelpRows.def). A row's text is the file TEXTS/NNN.txt byte for
# byte. A detailed record without a file gets its NAME line, an empty line,
# then "SYNTAX: %s " and the form of its usage row (that row's text after its
# leading "%s ").
#   cmake -DROWS=... -DTEXTS=... -DOUTPUT=... -P EmbedHelpTexts.cmake

function(text_file_name number out)
  if(number LESS 10)
    set(${out} "${TEXTS}/00${number}.txt" PARENT_SCOPE)
  elseif(number LESS 100)
    set(${out} "${TEXTS}/0${number}.txt" PARENT_SCOPE)
  else()
    set(${out} "${TEXTS}/${number}.txt" PARENT_SCOPE)
  endif()
endfunction()

file(STRINGS "${ROWS}" rows REGEX "^HELP_[A-Z]+\\(")
set(definitions "")
set(cases "")
set(count 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^HELP_(USAGE|RECORD|NOTE)\\(([0-9]+), ")
    message(FATAL_ERROR "help rows: cannot read '${row}'")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(number ${CMAKE_MATCH_2})
  text_file_name(${number} file)
  if(EXISTS "${file}")
    file(READ "${file}" hex HEX)
  elseif(kind STREQUAL "RECORD")
    if(NOT row MATCHES "^HELP_RECORD\\([0-9]+, [0-9]+, [0-9]+, ([0-9]+), \"(([^\"\\\\]|\\\\.)*)\", ")
      message(FATAL_ERROR "help rows: record ${number} has no usage row and NAME line")
    endif()
    set(usage ${CMAKE_MATCH_1})
    set(name "${CMAKE_MATCH_2}")
    # The NAME line is written as a C string in the rows file.
    string(REPLACE "\\t" "\t" name "${name}")
    string(REPLACE "\\\"" "\"" name "${name}")
    string(REPLACE "\\\\" "\\" name "${name}")
    text_file_name(${usage} usage_file)
    if(NOT EXISTS "${usage_file}")
      message(FATAL_ERROR "help rows: record ${number}: no text of usage row ${usage}")
    endif()
    file(READ "${usage_file}" usage_hex HEX)
    # "%s " in hex
    if(NOT usage_hex MATCHES "^257320(.*)$")
      message(FATAL_ERROR "help rows: usage row ${usage} does not start with \"%s \"")
    endif()
    set(form_hex "${CMAKE_MATCH_1}")
    string(HEX "${name}" name_hex)
    string(HEX "SYNTAX: %s " syntax_hex)
    set(hex "${name_hex}0a0a${syntax_hex}${form_hex}")
  else()
    message(FATAL_ERROR "help rows: row ${number} has no text file ${file}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND definitions "const char text${number}[] = \"${escaped}\";\n")
  string(APPEND cases "    case ${number}: return text${number};\n")
  math(EXPR count "${count} + 1")
endforeach()

file(WRITE "${OUTPUT}"
"// Generated from help/HelpRows.def and help/texts by help/EmbedHelpTexts.cmake.
#include \"help/HelpTexts.h\"

namespace {
${definitions}}  // namespace

const char* helpText(unsigned number)
{
    switch (number) {
${cases}    default: return nullptr;
    }
}

unsigned helpTextCount() { return ${count}; }
")
