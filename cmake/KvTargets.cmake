# kv_library(<name> DIR <dir> [DEPS ...])
# A static library of every .cpp under <dir> (globbed, so new sources need no
# CMake edit). With no sources yet it is an INTERFACE library, so dependants
# can link it already.
function(kv_library name)
  cmake_parse_arguments(KV "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${KV_DIR}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${KV_DIR}/*.h)
  foreach(ex ${KV_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
    list(FILTER hdrs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${name} PUBLIC ${KV_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${name} INTERFACE ${KV_DEPS})
  endif()
endfunction()

# Whether one of the targets links `lib`, itself or through the libraries it links.
function(kv_links out lib)
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    if(t STREQUAL lib)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# kv_tests(<name> DIR <dir> [QT] [DEPS ...]): one GoogleTest executable of every
# .cpp under <dir>, registered with CTest. QT adds the shared offscreen
# QApplication for GUI tests.
function(kv_tests name)
  cmake_parse_arguments(KV "QT" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${KV_DIR}/*.cpp)
  foreach(ex ${KV_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  # The file seam (read-only files, failing writes) in every test program.
  list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/file_seam.cpp)
  if(KV_QT)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/qt_env.cpp)
  endif()
  # A test program that has the window layer gives the folder's keeping its hooks, as a program's
  # main does.
  kv_links(hooked winapi ${KV_DEPS})
  if(hooked)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/folder_hooks.cpp)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${KV_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  # A test program that hangs (a child process waiting for ever) fails at the time-out instead of
  # holding the whole run.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
                                          TIMEOUT 1200)
endfunction()
