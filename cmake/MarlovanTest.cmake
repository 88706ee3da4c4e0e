# marlovan_add_test(NAME [LABEL label] SOURCES... LIBS...): one GoogleTest executable per
# test folder, each test case registered with CTest. The labels device, cli, simulation
# and window mark the tests that test.sh runs a second time as an unprivileged user.
function(marlovan_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set(labels)
    if(ARG_LABEL)
        set(labels LABELS ${ARG_LABEL})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp"
        ${labels})
endfunction()
