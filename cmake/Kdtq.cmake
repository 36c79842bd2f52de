# Build helpers shared by every folder.
#
# A source folder is a "unit": a static, position-independent library compiled with
# hidden visibility. Deliverables (shared libraries, the program) take units whole,
# so each deliverable keeps its own copy of a unit's process-wide state; only the
# functions of a library's export table (deliverables/exports/) leave it.

# The layers of the source folders (cmake/layers.txt): KDTQ_LAYER_<folder> is a
# folder's layer (a top folder, or a folder inside one such as app/circuit),
# KDTQ_PEER_<folder> the export headers of peers it may include, and
# KDTQ_PENDING_LINK_<folder> the folders of its own or a higher layer it still
# links while the program's folders are put in their layers.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt _layer_lines)
set(_rank 0)
foreach(_line IN LISTS _layer_lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  string(REPLACE " " ";" _words "${_line}")
  list(POP_FRONT _words _first)
  if(_first STREQUAL "peer")
    list(POP_FRONT _words _folder)
    set_property(GLOBAL APPEND PROPERTY KDTQ_PEER_${_folder} ${_words})
  elseif(_first STREQUAL "pending-link")
    list(POP_FRONT _words _folder)
    set_property(GLOBAL APPEND PROPERTY KDTQ_PENDING_LINK_${_folder} ${_words})
  elseif(_first STREQUAL "pending")
    # an include, checked by the layering test alone
  else()
    foreach(_f IN LISTS _first _words)
      set_property(GLOBAL PROPERTY KDTQ_LAYER_${_f} ${_rank})
    endforeach()
    math(EXPR _rank "${_rank} + 1")
  endif()
endforeach()

function(_kdtq_check_unit_layers target)
  get_target_property(_folder ${target} KDTQ_LAYER_FOLDER)
  get_property(_layer GLOBAL PROPERTY KDTQ_LAYER_${_folder})
  get_property(_pending GLOBAL PROPERTY KDTQ_PENDING_LINK_${_folder})
  get_target_property(_uses ${target} KDTQ_USES)
  foreach(_u IN LISTS _uses)
    if(TARGET ${_u})
      get_target_property(_ufolder ${_u} KDTQ_LAYER_FOLDER)
      if(_ufolder AND NOT _ufolder STREQUAL _folder AND NOT _ufolder IN_LIST _pending)
        get_property(_ulayer GLOBAL PROPERTY KDTQ_LAYER_${_ufolder})
        if(NOT _ulayer LESS _layer)
          message(FATAL_ERROR "${target} (${_folder}) may not use ${_u} (${_ufolder}): not a lower layer")
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# kdtq_unit(<target> [QT] [LINKS <targets...>] [HEADERS_OF <units...>] [PEER_EXPORTS <headers...>])
# Sources: every *.cpp / *.c in the calling folder (non-recursive).
# The unit sees the headers of its own top folder and of the units it links,
# nothing else: its include root holds that folder alone. HEADERS_OF names lower units
# whose headers it uses without linking them (their deliverable is linked where
# the unit ends up); PEER_EXPORTS names export headers of a peer folder allowed
# by cmake/layers.txt. A unit linking or naming a unit of its own or a higher
# layer is a configuration error.
function(kdtq_unit target)
  cmake_parse_arguments(U "QT" "" "LINKS;HEADERS_OF;PEER_EXPORTS" ${ARGN})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" _top "${_folder}")
  get_property(_layer GLOBAL PROPERTY KDTQ_LAYER_${_folder})
  if(_layer STREQUAL "")
    message(FATAL_ERROR "${_folder}: the folder has no layer in cmake/layers.txt")
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${_srcs})
  # The root shows the unit's whole top folder: the units of app/ see each other.
  set(_root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${_root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_top} ${_root}/${_top} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${_root})
  set_target_properties(${target} PROPERTIES KDTQ_TOP_FOLDER ${_top} KDTQ_LAYER_FOLDER ${_folder}
                                             KDTQ_INCLUDE_ROOT ${_root})
  # Checked once every unit exists, so a unit named before its folder is read counts too.
  set_target_properties(${target} PROPERTIES KDTQ_USES "${U_LINKS};${U_HEADERS_OF}")
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _kdtq_check_unit_layers [[${target}]])")
  foreach(_u IN LISTS U_HEADERS_OF)
    target_include_directories(${target} PUBLIC $<TARGET_PROPERTY:${_u},KDTQ_INCLUDE_ROOT>)
  endforeach()
  if(U_PEER_EXPORTS)
    get_property(_allowed GLOBAL PROPERTY KDTQ_PEER_${_top})
    set(_proot ${CMAKE_BINARY_DIR}/include/${target}-peers)
    foreach(_h IN LISTS U_PEER_EXPORTS)
      if(NOT _h IN_LIST _allowed)
        message(FATAL_ERROR "${target}: ${_h} is no peer export header of ${_top} in cmake/layers.txt")
      endif()
      get_filename_component(_hdir ${_proot}/${_h} DIRECTORY)
      file(MAKE_DIRECTORY ${_hdir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_h} ${_proot}/${_h} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${_proot})
  endif()
  if(U_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # moc's step runs again only for the files it read before: when the unit
    # gains or loses a header (a pull into a built folder), its record of the
    # last run goes, and the next build reads the headers again.
    file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    string(JOIN "\n" _hdrs_now ${_hdrs})
    set(_hdrs_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.txt)
    set(_hdrs_before "")
    if(EXISTS ${_hdrs_file})
      file(READ ${_hdrs_file} _hdrs_before)
    endif()
    if(NOT _hdrs_now STREQUAL _hdrs_before)
      file(WRITE ${_hdrs_file} "${_hdrs_now}")
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
  endif()
  if(U_LINKS)
    target_link_libraries(${target} PUBLIC ${U_LINKS})
  endif()
endfunction()

# kdtq_shared(<name> UNITS <units...> [OWNS <units...>] [LINKS <libs...>])
# OWNS: the units whose exports are this library's (compiled with KDTQ_IN_<name>,
# so their <name>_EXPORT functions are visible). The link keeps visible exactly
# the functions of deliverables/exports/<name>.txt: a common unit's exports stay
# hidden in every library but its owner, and nothing else leaks out.
function(kdtq_shared name)
  cmake_parse_arguments(D "" "" "UNITS;OWNS;LINKS" ${ARGN})
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  # Each unit is taken whole (its exported functions are referenced by nobody
  # inside the library); linking it normally as well brings its own dependencies.
  set(_whole "")
  foreach(u IN LISTS D_UNITS)
    list(APPEND _whole "$<TARGET_FILE:${u}>")
    target_link_libraries(${name} PRIVATE ${u})
    add_dependencies(${name} ${u})
  endforeach()
  foreach(u IN LISTS D_OWNS)
    target_compile_definitions(${u} PRIVATE KDTQ_IN_${name}=1)
  endforeach()
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${_whole} "LINKER:--no-whole-archive")
  if(D_LINKS)
    target_link_libraries(${name} PRIVATE ${D_LINKS})
  endif()
  # The linker's version script, written from the export table.
  set(_table ${PROJECT_SOURCE_DIR}/deliverables/exports/${name}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})
  file(STRINGS ${_table} _lines)
  set(_map "{\n")
  set(_names "")
  foreach(_l IN LISTS _lines)
    string(STRIP "${_l}" _l)
    if(_l STREQUAL "" OR _l MATCHES "^#")
      continue()
    endif()
    list(APPEND _names ${_l})
  endforeach()
  if(_names)
    string(APPEND _map "  global:\n")
    foreach(_n IN LISTS _names)
      string(APPEND _map "    ${_n};\n")
    endforeach()
  endif()
  string(APPEND _map "  local: *;\n};\n")
  set(_mapfile ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(CONFIGURE OUTPUT ${_mapfile} CONTENT "${_map}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${_mapfile})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic "LINKER:--version-script=${_mapfile}")
  set_target_properties(${name} PROPERTIES PREFIX "lib")
  install(TARGETS ${name} LIBRARY DESTINATION lib/kdtq)
endfunction()

# Test code (the tests and their shared fixtures) is built for building speed:
# light optimisation and line tables only, so a failure's backtrace still names
# file and line. The code under test keeps the build's own flags.
# At -O1 GCC 12 reports string copies of the standard library as out of bounds
# where they are not; those two warnings stay off in test code.
function(kdtq_test_code_options target)
  target_compile_options(${target} PRIVATE -O1 -g1 -Wno-array-bounds -Wno-stringop-overflow)
endfunction()

# kdtq_test(<name> SOURCES_DIR <dir> LINKS <targets...> [GUI])
# One GoogleTest executable per test folder, registered with CTest test by test.
function(kdtq_test name)
  cmake_parse_arguments(T "GUI" "" "LINKS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(KDTQ_SANITIZE)
    list(APPEND _srcs ${PROJECT_SOURCE_DIR}/cmake/sanitizeroptions.cpp)
  endif()
  add_executable(${name} ${_srcs})
  # The test files of a folder are compiled a few at a time as one unit: each
  # shares the parsing of the Qt and GoogleTest headers and the code made from
  # their templates, which is most of a test file's building time. Names at a
  # test file's top level are therefore unique within its folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(KDTQ_TSAN_OPTIONS)
    target_compile_definitions(${name} PRIVATE "KDTQ_TSAN_OPTIONS=\"${KDTQ_TSAN_OPTIONS}\"")
  endif()
  target_link_libraries(${name} PRIVATE kdtq_testsupport ${T_LINKS} GTest::gtest GTest::gtest_main)
  kdtq_test_code_options(${name})
  # Each test runs in a process of its own. A position-dependent test program
  # starts without relocating the million pointers of its statically linked
  # code and the sanitizers' tables: a good part of a short test's time.
  target_link_options(${name} PRIVATE -no-pie)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin
                                           INSTALL_RPATH "${KDTQ_SIBLING_RPATH}" ENABLE_EXPORTS ON AUTOMOC ON)
  add_dependencies(${name} kdtq_data)
  set(_env "QT_QPA_PLATFORM=offscreen")
  # The sanitizers make a test several times slower: the longest link tests
  # get room for that on a busy machine.
  set(_timeout 300)
  if(KDTQ_SANITIZE)
    set(_timeout 1200)
  endif()
  # Listing the tests of a large GUI suite built with the sanitizers takes a
  # while on a busy machine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "${_env}" TIMEOUT ${_timeout})
endfunction()

# kdtq_bench(<name> SOURCES <files...> LINKS <targets...>): a Google Benchmark driver.
function(kdtq_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LINKS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LINKS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin
                                           INSTALL_RPATH "${KDTQ_SIBLING_RPATH}" ENABLE_EXPORTS ON)
endfunction()

# kdtq_fuzz(<name> SOURCES <files...> LINKS <targets...>): a libFuzzer target.
# In the fuzz build (clang, KDTQ_BUILD_FUZZ) it is linked with the fuzzing
# engine; in the ordinary build (KDTQ_BUILD_FUZZ_CHECK) the same sources are
# linked with a plain entry that replays the files it is given, so every
# target is compiled and linked once by the build.
function(kdtq_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LINKS" ${ARGN})
  if(KDTQ_BUILD_FUZZ)
    add_executable(${name} ${F_SOURCES})
    # Any sanitizer finding ends the run as a crash: UndefinedBehaviorSanitizer
    # would otherwise only log and go on.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  else()
    # The replaying entry is compiled once for all targets.
    if(NOT TARGET kdtq_fuzz_replaymain)
      add_library(kdtq_fuzz_replaymain OBJECT ${PROJECT_SOURCE_DIR}/fuzz/replaymain.cpp)
    endif()
    add_executable(${name} ${F_SOURCES} $<TARGET_OBJECTS:kdtq_fuzz_replaymain>)
  endif()
  target_link_libraries(${name} PRIVATE ${F_LINKS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin
                                           INSTALL_RPATH "${KDTQ_SIBLING_RPATH}")
  set_property(GLOBAL APPEND PROPERTY KDTQ_FUZZ_TARGETS ${name})
endfunction()
