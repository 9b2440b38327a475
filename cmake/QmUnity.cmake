# qm_unity(<target> <sources...>): with QM_UNITY_BUILD, compiles the target's sources in unity groups
# of at most QM_UNITY_GROUP_SIZE files that share no file-scope name (tools/unity-groups.py deals
# them at configure time), so that the build parses each header and emits each inline function
# once per group instead of once per file. The program's own build (tools/run) stays one file a unit.
option(QM_UNITY_BUILD "Compile each library and test executable in unity groups" OFF)
set(QM_UNITY_GROUP_SIZE 12 CACHE STRING "Most source files of one unity group")
if(QM_UNITY_BUILD)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

function(qm_unity target)
  if(NOT QM_UNITY_BUILD OR ARGC LESS 3)
    return()
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/unity-groups.py ${target} ${QM_UNITY_GROUP_SIZE} ${ARGN}
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "tools/unity-groups.py failed for ${target} (${result})")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^\t]+)\t(.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Inside a group a source is no longer the main file, so its classes holding file-local types
  # would be taken for classes of a header.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
