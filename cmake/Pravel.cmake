# Helpers shared by every folder of the project.

# Adds every direct sub-folder of DIR that has a CMakeLists.txt (suite/ is added on its own).
function(pravel_add_folders dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    set(path ${dir}/${child})
    if(child STREQUAL "suite")
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${path} AND EXISTS ${CMAKE_SOURCE_DIR}/${path}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${path})
    endif()
  endforeach()
endfunction()

# pravel_layer_headers(<target>): the headers of the folder this CMakeLists.txt is in become
# visible to TARGET and to whatever links it, as "<folder under src>/<header>". Nothing else of src/
# is on the include path, so a layer sees only its own headers and those of the layers it links:
# an include of a higher layer does not compile. The include root holds one link to the folder.
function(pravel_layer_headers target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# pravel_test(NAME <target> AREA <label> SOURCES ... LIBS ... [WIDGETS] [SERVER] [BOTH_ENGINES])
# One GoogleTest binary; its tests appear in ctest as <area>.<Suite>.<Test>, each run with
# PRAVEL_BUILD_DIR set to the build folder.
# WIDGETS runs it on the offscreen platform (the binary brings its own main, which creates the
# QApplication); SERVER marks tests that start pravel-appserver; BOTH_ENGINES registers them a
# second time as <area>.pg.* with PRAVEL_TEST_ENGINE=pg, so the test server runs on the
# PostgreSQL cluster of scripts/test (PRAVEL_TEST_PG_URL).
function(pravel_test)
  cmake_parse_arguments(T "WIDGETS;SERVER;BOTH_ENGINES" "NAME;AREA" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # The header-only helpers of tests/support and tests/uisupport.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(NOT T_WIDGETS)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE PRAVEL_BUILD_DIR="${CMAKE_BINARY_DIR}")
  set(env "PRAVEL_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(T_WIDGETS)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set(labels ${T_AREA})
  if(T_SERVER)
    list(APPEND labels server)
    add_dependencies(${T_NAME} pravel-appserver)
  endif()
  pravel_discover_tests(${T_NAME} "${T_AREA}." "${env}" "${labels}")
  if(T_BOTH_ENGINES)
    pravel_discover_tests(${T_NAME} "${T_AREA}.pg." "${env};PRAVEL_TEST_ENGINE=pg" "${labels};pg")
  endif()
endfunction()

# Registers the cases of a GoogleTest binary with ctest when ctest starts (cmake/DiscoverTests.cmake).
function(pravel_discover_tests target prefix env labels)
  string(MAKE_C_IDENTIFIER "${prefix}" tag)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_${tag}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(PRAVEL_EXE [==[$<TARGET_FILE:${target}>]==])
set(PRAVEL_PREFIX [==[${prefix}]==])
set(PRAVEL_ENV [==[${env}]==])
set(PRAVEL_LABELS [==[${labels}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/DiscoverTests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# pravel_suite_library(<name> <sources>...): one of the suite's sibling libraries, libNAME.so,
# exporting only what it marks visible, with its version data (docs/library-version.md).
function(pravel_suite_library name)
  add_library(${name} SHARED ${ARGN})
  target_link_libraries(${name} PRIVATE Qt6::Core)
  target_compile_definitions(${name} PRIVATE PRAVEL_VERSION="${PROJECT_VERSION}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  set_property(GLOBAL APPEND PROPERTY PRAVEL_SUITE_LIBRARIES ${name})
endfunction()
