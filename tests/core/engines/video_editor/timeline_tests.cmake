foreach(t test_timeline_viewport test_lane_gestures)
    qh_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp LIBS qh_engine_video_timeline
                LABELS video_editor engines core)
endforeach()
