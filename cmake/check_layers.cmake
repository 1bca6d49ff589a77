# Run by test_layers (see QhLayers.cmake): dependencies point one way.
#   core never includes src/ui or src/app, and no core library links one of
#   theirs; a pure engine links Qt Core/Gui values and other engines only.
# Then qh_layer_check runs the rules that carry a baseline of known breaks
# (cmake/layers_known.txt; see tests/tree/layer_rules.h).
# -DQH_SOURCE_DIR=<src> -DQH_LIBRARY_TABLE=<build>/layers/libraries.txt
# -DQH_LAYER_CHECK=<qh_layer_check> -DQH_KNOWN_BREAKS=<baseline>
cmake_minimum_required(VERSION 3.25)
set(problems "")

file(GLOB_RECURSE core_files LIST_DIRECTORIES false
     "${QH_SOURCE_DIR}/core/*.h" "${QH_SOURCE_DIR}/core/*.hpp" "${QH_SOURCE_DIR}/core/*.cpp"
     "${QH_SOURCE_DIR}/core/*.inl")
list(SORT core_files)
foreach(file IN LISTS core_files)
    file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*(ui|app)/")
    file(RELATIVE_PATH rel "${QH_SOURCE_DIR}" "${file}")
    foreach(hit IN LISTS hits)
        string(STRIP "${hit}" hit)
        list(APPEND problems "src/${rel}: core includes the UI or the shell: ${hit}")
    endforeach()
endforeach()

if(NOT EXISTS "${QH_LIBRARY_TABLE}")
    message(FATAL_ERROR "no library table at ${QH_LIBRARY_TABLE}: configure the build again")
endif()
file(STRINGS "${QH_LIBRARY_TABLE}" rows)
set(names "")
foreach(row IN LISTS rows)
    if(NOT row MATCHES "^([^ ]+) ([^ ]*) ([01]) (.*)$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    list(APPEND names "${name}")
    set(dir_${name} "${CMAKE_MATCH_2}")
    set(engine_${name} "${CMAKE_MATCH_3}")
    string(REPLACE "|" ";" links_${name} "${CMAKE_MATCH_4}")
endforeach()

foreach(name IN LISTS names)
    foreach(link IN LISTS links_${name})
        if(engine_${name})
            if(link MATCHES "Widgets")
                list(APPEND problems "${name}: a pure engine links ${link}")
            elseif(link MATCHES "^qh_" AND NOT engine_${link})
                list(APPEND problems "${name}: a pure engine links ${link}, which is not an engine")
            endif()
        elseif(dir_${name} MATCHES "^core/" AND DEFINED dir_${link} AND dir_${link} MATCHES "^(ui|app)(/|$)")
            list(APPEND problems "${name} (src/${dir_${name}}): core links ${link} (src/${dir_${link}})")
        endif()
    endforeach()
endforeach()

if(NOT EXISTS "${QH_LAYER_CHECK}")
    message(FATAL_ERROR "no ${QH_LAYER_CHECK}: build the target qh_layer_check")
endif()
get_filename_component(root "${QH_SOURCE_DIR}" DIRECTORY)
execute_process(COMMAND "${QH_LAYER_CHECK}" --root "${root}" --libraries "${QH_LIBRARY_TABLE}"
                        --known "${QH_KNOWN_BREAKS}"
                RESULT_VARIABLE rules_result OUTPUT_VARIABLE rules_text ERROR_VARIABLE rules_text)
string(STRIP "${rules_text}" rules_text)

list(LENGTH names count)
set(failed 0)
if(problems)
    list(JOIN problems "\n  " text)
    message(SEND_ERROR "Dependencies must point from the UI and the shell down to core:\n  ${text}")
    set(failed 1)
endif()
if(NOT rules_result EQUAL 0)
    message(SEND_ERROR "${rules_text}")
    set(failed 1)
endif()
if(failed)
    message(FATAL_ERROR "test_layers failed")
endif()
message(STATUS "layers: ${count} libraries and the files under src/core checked; ${rules_text}")
