# qm_library(<folder> [QT] [WERROR] [TEST_QT_MAIN | TEST_GUI_MAIN] [PUBLIC_LINKS <targets...>] [LINKS <targets...>]
#            [TEST_LINKS <targets...>])
# Builds Programma/<folder>/*.cpp into the static library qm_<id> (id = folder with / -> _)
# and tests/<folder>/*.cpp into test_<id>, registered as a few ctest entries "<id>.shard<i>" that
# share the tests out (QmTestShards.cmake); ctest -R '^<id>\.' runs one library's tests.
# PUBLIC_LINKS are what the library's headers need; LINKS are linked PRIVATE, so their headers
# (Qt's above all) stay out of reach of the layers above. tools/check-layers reads these lists.
# Tests get a QApplication main with QT or TEST_QT_MAIN, a QGuiApplication one with TEST_GUI_MAIN,
# gtest's own main otherwise. Test files named *GlTest.cpp need OpenGL: they build into test_<id>_gl,
# registered as "<id>.gl.shard<i>" with the ctest label gl, and run under xvfb-run when it is
# installed, else on the display the environment names (they skip without one).
# Their leak check is off: the X session's D-Bus library leaves blocks whose stacks cannot be told apart.
include(${CMAKE_CURRENT_LIST_DIR}/QmTestShards.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QmUnity.cmake)
# The sanitizer build of tools/test: the tests spend their time in the libraries' geometry, tens of
# times slower unoptimised under the sanitizers, while the tests' own code compiles faster without.
# The geometry libraries compile at -O1; tools/test builds the others at -Og, which compiles in two
# thirds of the time. tools/test-full-size builds the geometry at -O3 and the others at -O1.
option(QM_OPTIMISE_LIBRARIES "Compile the libraries (not the tests) with QM_LIBRARY_OPTIMISATION" OFF)
set(QM_LIBRARY_OPTIMISATION -O1 CACHE STRING "The libraries' optimisation with QM_OPTIMISE_LIBRARIES")
set(QM_GEOMETRY_LIBRARIES kernel mesh project drawing_geometry cam_toolpaths
    CACHE STRING "Libraries compiled with QM_GEOMETRY_OPTIMISATION under QM_OPTIMISE_LIBRARIES")
set(QM_GEOMETRY_OPTIMISATION -O1 CACHE STRING "The geometry libraries' optimisation with QM_OPTIMISE_LIBRARIES")
set_property(GLOBAL PROPERTY QM_TEST_FOLDERS "")
# tools/test-full-size builds only the test files holding its heavy rows.
set(QM_TEST_FILES "" CACHE STRING "Build the test executables from these files only (paths under tests/; empty: all)")

# The tests' own code is compiled under AddressSanitizer alone: UBSan's checks in gtest's macros,
# unoptimised, took a quarter of the test build. The libraries under test keep both sanitizers.
# The tests' locals' scopes go unchecked too (a tenth of their compile time at -O0).
function(qm_test_code target)
  if(QM_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)
  endif()
endfunction()

function(qm_library folder)
  cmake_parse_arguments(A "QT;WERROR;TEST_QT_MAIN;TEST_GUI_MAIN" "" "PUBLIC_LINKS;LINKS;TEST_LINKS" ${ARGN})
  string(REPLACE "/" "_" id "${folder}")
  file(GLOB srcs CONFIGURE_DEPENDS ${QM_SOURCE_ROOT}/${folder}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${QM_SOURCE_ROOT}/${folder}/*.h)
  add_library(qm_${id} STATIC ${srcs} ${hdrs})
  qm_unity(qm_${id} ${srcs})
  if(QM_OPTIMISE_LIBRARIES)
    if(id IN_LIST QM_GEOMETRY_LIBRARIES)
      target_compile_options(qm_${id} PRIVATE ${QM_GEOMETRY_OPTIMISATION})
    else()
      target_compile_options(qm_${id} PRIVATE ${QM_LIBRARY_OPTIMISATION})
    endif()
  endif()
  target_include_directories(qm_${id} PUBLIC ${QM_SOURCE_ROOT})
  target_link_libraries(qm_${id} PUBLIC ${A_PUBLIC_LINKS} PRIVATE ${A_LINKS})
  if(A_QT)
    set_target_properties(qm_${id} PROPERTIES AUTOMOC ON)
  endif()
  if(A_WERROR)
    target_compile_options(qm_${id} PRIVATE -Werror)
  endif()
  set_property(GLOBAL APPEND PROPERTY QM_TEST_FOLDERS "${folder}")
  if(A_QT OR A_TEST_QT_MAIN)
    list(APPEND A_TEST_LINKS qm_testmain_qt)
  elseif(A_TEST_GUI_MAIN)
    list(APPEND A_TEST_LINKS qm_testmain_gui)
  else()
    list(APPEND A_TEST_LINKS GTest::gtest_main)
  endif()
  set_property(GLOBAL PROPERTY QM_TEST_LINKS_${id} "${A_TEST_LINKS}")
endfunction()

function(qm_finish_tests)
  if(NOT QM_BUILD_TESTS)
    return()
  endif()
  find_program(QM_XVFB_RUN xvfb-run)
  get_property(folders GLOBAL PROPERTY QM_TEST_FOLDERS)
  string(REPLACE "." "\\." QM_TEST_FILES_REGEX "${QM_TEST_FILES}")
  string(REPLACE ";" "|" QM_TEST_FILES_REGEX "${QM_TEST_FILES_REGEX}")
  foreach(folder IN LISTS folders)
    string(REPLACE "/" "_" id "${folder}")
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(QM_TEST_FILES)
      list(FILTER tsrcs INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/(${QM_TEST_FILES_REGEX})$")
    endif()
    if(NOT tsrcs)
      continue()
    endif()
    get_property(extra GLOBAL PROPERTY QM_TEST_LINKS_${id})
    set(glsrcs ${tsrcs})
    list(FILTER glsrcs INCLUDE REGEX "GlTest\\.cpp$")
    list(FILTER tsrcs EXCLUDE REGEX "GlTest\\.cpp$")
    get_target_property(is_qt qm_${id} AUTOMOC)
    if(tsrcs)
      add_executable(test_${id} ${tsrcs})
      qm_unity(test_${id} ${tsrcs})
      qm_test_code(test_${id})
      target_link_libraries(test_${id} PRIVATE qm_${id} qm_testsupport qm_test_statecheck ${extra} GTest::gtest GTest::gmock)
      if(is_qt)
        set_target_properties(test_${id} PROPERTIES AUTOMOC ON)
      endif()
      qm_add_test_shards(test_${id} ${id} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
    if(glsrcs)
      add_executable(test_${id}_gl ${glsrcs})
      qm_unity(test_${id}_gl ${glsrcs})
      qm_test_code(test_${id}_gl)
      target_link_libraries(test_${id}_gl PRIVATE qm_${id} qm_testsupport qm_test_statecheck ${extra} GTest::gtest GTest::gmock)
      if(is_qt)
        set_target_properties(test_${id}_gl PROPERTIES AUTOMOC ON)
      endif()
      set(env "")
      if(QM_XVFB_RUN)
        set_target_properties(test_${id}_gl PROPERTIES CROSSCOMPILING_EMULATOR "${QM_XVFB_RUN};-a;-s;-screen 0 1280x1024x24")
        set(env QT_QPA_PLATFORM=xcb)
      endif()
      qm_add_test_shards(test_${id}_gl ${id}.gl
        ENVIRONMENT ${env}
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
        LABELS gl)
    endif()
  endforeach()
endfunction()
