# The timeline's own pure engines: the shared zoom window and the lanes'
# gesture arithmetic. Kept apart from the layer engines beside them.
qh_add_library(qh_engine_video_timeline ENGINE
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/viewport.h ${CMAKE_CURRENT_LIST_DIR}/viewport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/gestures.h ${CMAKE_CURRENT_LIST_DIR}/gestures.cpp
)
