# Run after a test executable links (see QmTestShards.cmake): lists its tests and writes the ctest
# entries of its shards to OUT. ARGS_FILE sets EXE, EMULATOR, NAME, TESTS_PER_SHARD, MAX_SHARDS,
# RESULTS_DIR, LABELS, ENVIRONMENT, ENVIRONMENT_MODIFICATION and OUT.
include(${ARGS_FILE})

# Listing needs no display and must not fail on the leak check of an X session.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ${EXE} --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# Test names are the indented lines under each "Suite." line.
string(REGEX MATCHALL "\n  [^ \n]+" tests "\n${listing}")
list(LENGTH tests count)
math(EXPR shards "(${count} + ${TESTS_PER_SHARD} - 1) / ${TESTS_PER_SHARD}")
if(shards LESS 1)
  set(shards 1)
elseif(shards GREATER MAX_SHARDS)
  set(shards ${MAX_SHARDS})
endif()

set(content "# ${count} tests of ${EXE} in ${shards} shards.\n")
math(EXPR last "${shards} - 1")
foreach(i RANGE ${last})
  set(entry "${NAME}.shard${i}")
  set(env "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${i}" "GTEST_OUTPUT=xml:${RESULTS_DIR}/${entry}.xml"
          ${ENVIRONMENT})
  string(APPEND content "add_test([==[${entry}]==]")
  foreach(word IN LISTS EMULATOR)
    string(APPEND content " [==[${word}]==]")
  endforeach()
  string(APPEND content " [==[${EXE}]==])\n"
                        "set_tests_properties([==[${entry}]==] PROPERTIES ENVIRONMENT [==[${env}]==]")
  if(ENVIRONMENT_MODIFICATION)
    string(APPEND content " ENVIRONMENT_MODIFICATION [==[${ENVIRONMENT_MODIFICATION}]==]")
  endif()
  if(LABELS)
    string(APPEND content " LABELS [==[${LABELS}]==]")
  endif()
  string(APPEND content ")\n")
endforeach()
file(WRITE ${OUT} "${content}")
