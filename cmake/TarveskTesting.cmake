# Helpers for the test tree.
#   tarvesk_add_gtest(NAME SOURCES... LIBS ...)   a GoogleTest program, one CTest entry
#   tarvesk_add_qtest(NAME SOURCES... LIBS ...)   a Qt Test program on the offscreen platform
#       with one large screen (tests/support/LargeScreen.json), where every window of the program
#       shows as designed at every zoom; a test of a smaller screen sets its own.
#   tarvesk_mysql_test(NAME [GTEST_FILTER PATTERN | QTEST_FUNCTIONS FUNCTION...])
#       the test's cases that need the MySQL test server (tests/support/MariaDb.h): the whole
#       test, or the cases named, which then run in an entry NAME_mysql of their own. Without a
#       server they skip with "No MySQL test server", and CTest lists the entry as not run.
#   tarvesk_add_fuzzer(NAME SOURCE CORPUS LIBS ...)
#       the libFuzzer target NAME (with TARVESK_FUZZ=ON and clang), and always a replay
#       program that feeds every file of CORPUS to the target, registered as a test.
include(CMakeParseArguments)

set(TARVESK_TEST_PLATFORM
    "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/LargeScreen.json")

function(tarvesk_add_gtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(tarvesk_add_qtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TARVESK_TEST_PLATFORM}")
endfunction()

function(tarvesk_mysql_test name)
    cmake_parse_arguments(T "" "GTEST_FILTER" "QTEST_FUNCTIONS" ${ARGN})
    set(entry ${name})
    if(T_GTEST_FILTER)
        set(entry ${name}_mysql)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${T_GTEST_FILTER}")
        add_test(NAME ${entry} COMMAND ${name})
        set_tests_properties(${entry} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_FILTER=${T_GTEST_FILTER}")
    elseif(T_QTEST_FUNCTIONS)
        set(entry ${name}_mysql)
        # The program's own entry leaves these cases to the new one.
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TARVESK_TEST_MYSQL_ENTRY=${entry}")
        add_test(NAME ${entry} COMMAND ${name} ${T_QTEST_FUNCTIONS})
        set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${TARVESK_TEST_PLATFORM}")
    endif()
    set_tests_properties(${entry} PROPERTIES SKIP_REGULAR_EXPRESSION "No MySQL test server")
endfunction()

function(tarvesk_add_fuzzer name)
    cmake_parse_arguments(T "" "SOURCE;CORPUS" "LIBS" ${ARGN})
    add_executable(${name}_replay ${T_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${T_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${T_CORPUS})
    if(TARVESK_FUZZ)
        add_executable(${name} ${T_SOURCE})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${T_LIBS})
    endif()
endfunction()
