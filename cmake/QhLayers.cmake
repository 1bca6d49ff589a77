# qh_add_layers_check(): registers test_layers (label "layers"). It fails when
# a file under src/core includes src/ui or src/app, when a core library links
# a UI or shell library, or when a pure engine links widgets; and, through
# qh_layer_check (tests/tree/layer_rules.h), on a library cycle, an include
# circle of more than three units, a get_instance() outside AppContext and a
# wiring file that includes the main window, unless cmake/layers_known.txt
# lists the break. The table of libraries and their links is written at
# generate time, so links added late (deferred calls) are in it.
function(qh_add_layers_check)
    get_property(libraries GLOBAL PROPERTY QH_LIBRARIES)
    get_property(engines GLOBAL PROPERTY QH_ENGINE_LIBRARIES)
    if(TARGET qh_app)
        list(APPEND libraries qh_app)
    endif()
    set(content "")
    foreach(lib IN LISTS libraries)
        get_target_property(dir ${lib} SOURCE_DIR)
        file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR}/src ${dir})
        set(is_engine 0)
        if(lib IN_LIST engines OR lib MATCHES "^qh_engine_")
            set(is_engine 1)
        endif()
        string(APPEND content "${lib} ${dir} ${is_engine} $<JOIN:$<TARGET_PROPERTY:${lib},LINK_LIBRARIES>,|>\n")
    endforeach()
    set(table ${CMAKE_BINARY_DIR}/layers/libraries.txt)
    file(GENERATE OUTPUT ${table} CONTENT "${content}")
    add_test(NAME test_layers
             COMMAND ${CMAKE_COMMAND} -DQH_SOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DQH_LIBRARY_TABLE=${table}
                     -DQH_LAYER_CHECK=$<TARGET_FILE:qh_layer_check>
                     -DQH_KNOWN_BREAKS=${PROJECT_SOURCE_DIR}/cmake/layers_known.txt
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
    set_tests_properties(test_layers PROPERTIES LABELS layers)
endfunction()
