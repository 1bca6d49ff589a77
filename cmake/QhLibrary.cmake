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

# qh_add_module(<name> SOURCES <files...> [DEPS <targets...>])
# An engine module: a shared object the program loads on first use
# (core/runtime/engine_module.h), built into the build tree's modules folder.
# Everything that links a static area library depends on it being built.
function(qh_add_module name)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} MODULE ${M_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${QH_MODULE_OUTPUT_DIR}"
                          CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${M_DEPS})
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()
