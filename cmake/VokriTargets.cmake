# Small helpers shared by tests/, bench/ and fuzz/.

include(GoogleTest)

# vokri_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [WORKING_DIRECTORY dir] [OWN_MAIN]
#                [SERIAL])
# A GoogleTest executable, registered test by test with CTest. OWN_MAIN: the sources bring
# their own main() (the window tests start the toolkit first). SERIAL: never run beside other
# tests (they share one X display, its keyboard focus and its pointer).
# Tests are listed when CTest runs, not at build time, so that the window tests are only ever
# started under the display the test command provides.
function(vokri_add_test)
  cmake_parse_arguments(T "OWN_MAIN;SERIAL" "NAME;WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests
                                               ${VOKRI_GENERATED_DIR})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(props ENVIRONMENT "VOKRI_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()

# vokri_add_bench(NAME name SOURCES a.cpp ... [LIBS lib ...])
# A Google Benchmark executable; built by default, never registered as a test.
function(vokri_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench
                                               ${VOKRI_GENERATED_DIR})
endfunction()

# vokri_add_fuzzer(NAME name SOURCES a.cpp ... [LIBS lib ...])
function(vokri_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${VOKRI_GENERATED_DIR})
endfunction()

# vokri_generate_scanner(RULES file HEADER name NAMESPACE ns OUT var)
# Runs the scanner generator on a token-rule file. Writes the packed tables (HEADER) and the
# plain automaton they were packed from (<stem>Plain.h, read only by the tests).
function(vokri_generate_scanner)
  cmake_parse_arguments(G "" "RULES;HEADER;NAMESPACE;OUT" "" ${ARGN})
  get_filename_component(stem ${G_HEADER} NAME_WE)
  set(out ${VOKRI_GENERATED_DIR}/${G_HEADER})
  set(plain ${VOKRI_GENERATED_DIR}/${stem}Plain.h)
  add_custom_command(
    OUTPUT ${out} ${plain}
    COMMAND vokri_scangen ${CMAKE_CURRENT_SOURCE_DIR}/${G_RULES} ${out} ${plain} ${G_NAMESPACE}
    DEPENDS vokri_scangen ${CMAKE_CURRENT_SOURCE_DIR}/${G_RULES}
    COMMENT "Generating ${G_HEADER} from ${G_RULES}"
    VERBATIM)
  set(${G_OUT} ${out} ${plain} PARENT_SCOPE)
endfunction()

# vokri_generate_parser(GRAMMAR file HEADER name NAMESPACE ns OUT var)
# Runs the LALR(1) generator on a grammar file; outputs as for vokri_generate_scanner.
function(vokri_generate_parser)
  cmake_parse_arguments(G "" "GRAMMAR;HEADER;NAMESPACE;OUT" "" ${ARGN})
  get_filename_component(stem ${G_HEADER} NAME_WE)
  set(out ${VOKRI_GENERATED_DIR}/${G_HEADER})
  set(plain ${VOKRI_GENERATED_DIR}/${stem}Plain.h)
  add_custom_command(
    OUTPUT ${out} ${plain}
    COMMAND vokri_lalrgen ${CMAKE_CURRENT_SOURCE_DIR}/${G_GRAMMAR} ${out} ${plain} ${G_NAMESPACE}
    DEPENDS vokri_lalrgen ${CMAKE_CURRENT_SOURCE_DIR}/${G_GRAMMAR}
    COMMENT "Generating ${G_HEADER} from ${G_GRAMMAR}"
    VERBATIM)
  set(${G_OUT} ${out} ${plain} PARENT_SCOPE)
endfunction()
