/*
 * Gives free heap memory back through malloc_trim where the build has it.
 */
#include "core/runtime/free_heap.h"

#ifdef QH_HAVE_MALLOC_TRIM
#include <malloc.h>
#endif

void return_free_heap()
{
#ifdef QH_HAVE_MALLOC_TRIM
    malloc_trim(0);
#endif
}
