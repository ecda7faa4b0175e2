# Helpers shared by the folder CMakeLists.

# Every program object library, in link order; the program and the tests link them all.
set_property(GLOBAL PROPERTY ARCADM_OBJECT_LIBS "")

# arcadm_folder(<name> [EXCLUDE file...]): one OBJECT library from the folder's *.cpp files.
function(arcadm_folder name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources AND NOT ARG_EXTRA_SOURCES)
    return()
  endif()
  add_library(${name} OBJECT ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY ARCADM_OBJECT_LIBS ${name})
endfunction()

# arcadm_link_program(<target>): links every program object library into target.
function(arcadm_link_program target)
  get_property(libs GLOBAL PROPERTY ARCADM_OBJECT_LIBS)
  foreach(lib IN LISTS libs)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
  # Every symbol bound at load: the dynamic linker's lazy binding saves the
  # vector registers on the stack, and with them what a string routine had
  # just copied there, a security key among it.
  target_link_options(${target} PRIVATE -Wl,-z,now)
endfunction()
