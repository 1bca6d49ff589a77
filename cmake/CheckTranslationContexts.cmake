# cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<src> -DINCLUDE_DIR=<lupdate include> -DWORK_DIR=<dir>
#       -DCONTEXT=<name> -DLUPDATE_OPTIONS=<options joined by |> -P CheckTranslationContexts.cmake
# Runs lupdate as the update_translations target does, into a scratch
# catalogue, and fails when a text lands in a context other than the one
# qh::tr looks up: such a text would be translated in the catalogue and never
# found by the program (a file calling qh::tr without including
# core/runtime/translation.h itself, or a class's own tr).
string(REPLACE "|" ";" options "${LUPDATE_OPTIONS}")
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.ui)
list(JOIN sources "\n" listing)
set(list_file ${WORK_DIR}/translation_contexts_sources.lst)
set(probe ${WORK_DIR}/translation_contexts_probe.ts)
file(WRITE ${list_file} "${listing}\n")
file(REMOVE ${probe})
execute_process(COMMAND ${LUPDATE} ${options} -I ${INCLUDE_DIR} @${list_file} -ts ${probe}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${probe})
    message(FATAL_ERROR "lupdate failed (${rc}):\n${out}${err}")
endif()
file(READ ${probe} catalogue)
string(REGEX MATCHALL "<message" messages "${catalogue}")
list(LENGTH messages count)
string(REGEX MATCHALL "<name>[^<]*</name>" names "${catalogue}")
list(REMOVE_DUPLICATES names)
if(count EQUAL 0 OR NOT names STREQUAL "<name>${CONTEXT}</name>")
    message(FATAL_ERROR "${count} texts; contexts other than ${CONTEXT}: ${names}\n${catalogue}")
endif()
message(STATUS "${count} texts, all in ${CONTEXT}")
