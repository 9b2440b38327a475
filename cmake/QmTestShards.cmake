# qm_add_test_shards(<target> <name> [LABELS <labels...>] [ENVIRONMENT <vars...>]
#                    [ENVIRONMENT_MODIFICATION <ops...>])
# Registers a GoogleTest executable as a few ctest entries "<name>.shard<i>" instead of one process
# per test: entry i runs the tests gtest deals to shard i (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX).
# The tests are listed after each link, like gtest_discover_tests does, so the shard count follows
# the test count: one shard per QM_TESTS_PER_SHARD tests, at most QM_MAX_TEST_SHARDS. Each entry
# writes its gtest report to <build>/test-results/<entry>.xml (tools/test counts skipped tests there).
# The target's CROSSCOMPILING_EMULATOR (xvfb-run for the OpenGL tests) runs each entry.
set(QM_TESTS_PER_SHARD 40 CACHE STRING "Tests per ctest entry of a test executable")
set(QM_MAX_TEST_SHARDS 8 CACHE STRING "Most ctest entries of one test executable")
set(QM_TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results)
set(_QM_SHARD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QmTestShardsAdd.cmake)

function(qm_add_test_shards target name)
  cmake_parse_arguments(A "" "" "LABELS;ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_shards)
  # Lists go through a generated file: a POST_BUILD command line would split them at ';'.
  file(GENERATE OUTPUT ${base}_args.cmake CONTENT
"set(EXE [==[$<TARGET_FILE:${target}>]==])
set(EMULATOR [==[${emulator}]==])
set(NAME [==[${name}]==])
set(TESTS_PER_SHARD [==[${QM_TESTS_PER_SHARD}]==])
set(MAX_SHARDS [==[${QM_MAX_TEST_SHARDS}]==])
set(RESULTS_DIR [==[${QM_TEST_RESULTS_DIR}]==])
set(LABELS [==[${A_LABELS}]==])
set(ENVIRONMENT [==[${A_ENVIRONMENT}]==])
set(ENVIRONMENT_MODIFICATION [==[${A_ENVIRONMENT_MODIFICATION}]==])
set(OUT [==[${base}_tests.cmake]==])
")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D ARGS_FILE=${base}_args.cmake -P ${_QM_SHARD_SCRIPT}
    BYPRODUCTS ${base}_tests.cmake
    VERBATIM)
  file(WRITE ${base}_include.cmake
"if(EXISTS [==[${base}_tests.cmake]==])
  include([==[${base}_tests.cmake]==])
else()
  add_test([==[${name}.NOT_BUILT]==] ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
