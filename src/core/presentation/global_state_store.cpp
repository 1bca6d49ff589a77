/*
 * Holds the active slide and announces each set.
 */
#include "core/presentation/global_state_store.h"

GlobalStateStore& GlobalStateStore::get_instance()
{
    static GlobalStateStore* instance = [] {
        qRegisterMetaType<SlidePtr>();
        return new GlobalStateStore();
    }();
    return *instance;
}

void GlobalStateStore::set_active_slide(const SlidePtr& slide)
{
    // Stored first, so slots calling active_slide() get the new slide.
    m_active = slide;
    emit active_slide_changed(slide);
}
