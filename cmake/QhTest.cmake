# qh_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# Each test is one executable registered with ctest, run headless. LIBS names
# the area libraries under test (qh_storage, qh_engine_deposition, ...).
function(qh_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(QH_ENGINES_ONLY)
        target_link_libraries(${name} PRIVATE qh_test_main_core ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE qh_test_main ${T_LIBS})
    endif()
    target_precompile_headers(${name} REUSE_FROM qh_test_headers)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT 300
        # Tests run side by side: one thread per recogniser, not one per core each.
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=ffmpeg;QT_FORCE_STDERR_LOGGING=1;OMP_THREAD_LIMIT=1")
endfunction()
