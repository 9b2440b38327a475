# qm_library(<folder> [QT] [WERROR] [TEST_QT_MAIN | TEST_GUI_MAIN] [PUBLIC_LINKS <targets...>] [LINKS <targets...>]
#            [TEST_LINKS <targets...>])
# Builds Programma/<folder>/*.cpp into the static library qm_<id> (id = folder with / -> _)
# and tests/<folder>/*.cpp into test_<id>, registered as "<id>.<Suite>.<Test>".
# PUBLIC_LINKS are what the library's headers need; LINKS are linked PRIVATE, so their headers
# (Qt's above all) stay out of reach of the layers above. tools/check-layers reads these lists.
# Tests get a QApplication main with QT or TEST_QT_MAIN, a QGuiApplication one with TEST_GUI_MAIN,
# gtest's own main otherwise. Test files named *GlTest.cpp need OpenGL: they build into test_<id>_gl,
# carry the ctest label gl and run under xvfb-run when it is installed (they skip without a display).
# Their leak check is off: the X session's D-Bus library leaves blocks whose stacks cannot be told apart.
set_property(GLOBAL PROPERTY QM_TEST_FOLDERS "")

function(qm_library folder)
  cmake_parse_arguments(A "QT;WERROR;TEST_QT_MAIN;TEST_GUI_MAIN" "" "PUBLIC_LINKS;LINKS;TEST_LINKS" ${ARGN})
  string(REPLACE "/" "_" id "${folder}")
  file(GLOB srcs CONFIGURE_DEPENDS ${QM_SOURCE_ROOT}/${folder}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${QM_SOURCE_ROOT}/${folder}/*.h)
  add_library(qm_${id} STATIC ${srcs} ${hdrs})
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
  foreach(folder IN LISTS folders)
    string(REPLACE "/" "_" id "${folder}")
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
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
      target_link_libraries(test_${id} PRIVATE qm_${id} qm_testsupport ${extra} GTest::gtest GTest::gmock)
      if(is_qt)
        set_target_properties(test_${id} PROPERTIES AUTOMOC ON)
      endif()
      gtest_discover_tests(test_${id}
        TEST_PREFIX "${id}."
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    if(glsrcs)
      add_executable(test_${id}_gl ${glsrcs})
      target_link_libraries(test_${id}_gl PRIVATE qm_${id} qm_testsupport ${extra} GTest::gtest GTest::gmock)
      if(is_qt)
        set_target_properties(test_${id}_gl PROPERTIES AUTOMOC ON)
      endif()
      set(platform offscreen)
      if(QM_XVFB_RUN)
        set_target_properties(test_${id}_gl PROPERTIES CROSSCOMPILING_EMULATOR "${QM_XVFB_RUN};-a;-s;-screen 0 1280x1024x24")
        set(platform xcb)
      endif()
      gtest_discover_tests(test_${id}_gl
        TEST_PREFIX "${id}."
        DISCOVERY_TIMEOUT 120
        PROPERTIES
          ENVIRONMENT "QT_QPA_PLATFORM=${platform}"
          ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0"
          LABELS gl)
    endif()
  endforeach()
endfunction()
