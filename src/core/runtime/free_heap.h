#pragma once

// Hands the heap's spent pages back to the system where the C library can
// (after a large slide's build or listing); elsewhere it does nothing.
void return_free_heap();
