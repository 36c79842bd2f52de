# Build helpers shared by every folder.
#
# A source folder is a "unit": a static, position-independent library compiled with
# hidden visibility. Deliverables (shared libraries, the program) take units whole,
# so each deliverable keeps its own copy of a unit's process-wide state; only the
# C functions marked KDTQ_EXPORT leave a shared library.

# kdtq_unit(<target> [QT] [LINKS <targets...>])
# Sources: every *.cpp / *.c in the calling folder (non-recursive).
function(kdtq_unit target)
  cmake_parse_arguments(U "QT" "" "LINKS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(U_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(U_LINKS)
    target_link_libraries(${target} PUBLIC ${U_LINKS})
  endif()
endfunction()

# kdtq_shared(<name> UNITS <units...> [LINKS <libs...>])
function(kdtq_shared name)
  cmake_parse_arguments(D "" "" "UNITS;LINKS" ${ARGN})
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  # Each unit is taken whole (its exported functions are referenced by nobody
  # inside the library); linking it normally as well brings its own dependencies.
  set(_whole "")
  foreach(u IN LISTS D_UNITS)
    list(APPEND _whole "$<TARGET_FILE:${u}>")
    target_link_libraries(${name} PRIVATE ${u})
    add_dependencies(${name} ${u})
  endforeach()
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${_whole} "LINKER:--no-whole-archive")
  if(D_LINKS)
    target_link_libraries(${name} PRIVATE ${D_LINKS})
  endif()
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${name} PROPERTIES PREFIX "lib")
  install(TARGETS ${name} LIBRARY DESTINATION lib/kdtq)
endfunction()

# kdtq_test(<name> SOURCES_DIR <dir> LINKS <targets...> [GUI])
# One GoogleTest executable per test folder, registered with CTest test by test.
function(kdtq_test name)
  cmake_parse_arguments(T "GUI" "" "LINKS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE kdtq_testsupport ${T_LINKS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin
                                           ENABLE_EXPORTS ON AUTOMOC ON)
  add_dependencies(${name} kdtq_data)
  set(_env "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 300)
endfunction()

# kdtq_bench(<name> SOURCES <files...> LINKS <targets...>): a Google Benchmark driver.
function(kdtq_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LINKS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LINKS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin ENABLE_EXPORTS ON)
endfunction()

# kdtq_fuzz(<name> SOURCES <files...> LINKS <targets...>): a libFuzzer target.
function(kdtq_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LINKS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
endfunction()
