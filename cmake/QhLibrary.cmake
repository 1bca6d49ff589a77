# qh_add_library(<name> [ENGINE] SOURCES <files...> [DEPS <targets...>])
# One static library per area, so a target builds only what it depends on.
# ENGINE libraries are pure: Qt Core/Gui values only, no widgets or files.
# Every text spells its encoding and no name shadows another (-Wshadow, GCC
# only): the engines, and the other areas that already comply.
function(qh_strict_text name)
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wshadow)
    endif()
endfunction()

function(qh_add_library name)
    cmake_parse_arguments(L "ENGINE" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(L_ENGINE)
        target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${L_DEPS})
        qh_strict_text(${name})
        set_property(GLOBAL APPEND PROPERTY QH_ENGINE_LIBRARIES ${name})
    else()
        target_link_libraries(${name} PUBLIC qh_foundation ${L_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY QH_LIBRARIES ${name})
endfunction()
