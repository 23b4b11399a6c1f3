# leximba_fuzzer(NAME n SOURCES ... DEPENDS ... CORPUS dir TIME seconds)
#
# A libFuzzer target, built with clang whichever compiler builds the rest (with line tables
# only: enough for symbolised reports), and a bounded run over its kept corpus registered
# as a unit test (new finds go to a scratch folder, not the source). Without a clang that
# has libFuzzer's runtime, the test is skipped.

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(LEXIMBA_FUZZ_CLANG ${CMAKE_CXX_COMPILER})
else()
  find_program(LEXIMBA_FUZZ_CLANG NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16)
endif()

# A clang without libFuzzer's runtime cannot build it: try once at configure time.
if(LEXIMBA_FUZZ_CLANG AND NOT DEFINED LEXIMBA_FUZZ_WORKS)
  set(probe ${CMAKE_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}.cpp "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
  execute_process(COMMAND ${LEXIMBA_FUZZ_CLANG} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(LEXIMBA_FUZZ_WORKS ON CACHE INTERNAL "clang builds libFuzzer targets")
  else()
    set(LEXIMBA_FUZZ_WORKS OFF CACHE INTERNAL "clang builds libFuzzer targets")
  endif()
endif()

function(leximba_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;TIME;MAX_LEN" "SOURCES;DEPENDS" ${ARGN})
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}er)
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  if(LEXIMBA_FUZZ_CLANG AND LEXIMBA_FUZZ_WORKS)
    add_custom_command(
      OUTPUT ${binary}
      COMMAND ${LEXIMBA_FUZZ_CLANG} -std=c++20 -gline-tables-only -O1 -fsanitize=fuzzer,address,undefined -Wall -Wextra -Wpedantic
              -I${CMAKE_SOURCE_DIR} ${F_SOURCES} -o ${binary}
      DEPENDS ${F_SOURCES} ${F_DEPENDS}
      COMMENT "Building ${F_NAME} with ${LEXIMBA_FUZZ_CLANG}"
      VERBATIM)
    add_custom_target(${F_NAME} ALL DEPENDS ${binary})
    set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_scratch)
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME ${F_NAME}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              ${binary} -max_total_time=${F_TIME} -max_len=${F_MAX_LEN} -timeout=5 -rss_limit_mb=1024
              ${scratch} ${F_CORPUS})
    set_tests_properties(${F_NAME} PROPERTIES LABELS unit TIMEOUT 60)
  else()
    add_test(NAME ${F_NAME} COMMAND ${CMAKE_COMMAND} -E echo "no clang with libFuzzer: fuzzing skipped")
    set_tests_properties(${F_NAME} PROPERTIES LABELS unit SKIP_REGULAR_EXPRESSION "fuzzing skipped")
  endif()
endfunction()
