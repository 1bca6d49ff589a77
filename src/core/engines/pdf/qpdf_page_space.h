#pragma once

#include "core/engines/pdf/page_space.h"

class QPDFPageObjectHelper;

// The shown space of a page read with qpdf: its media and crop boxes and its
// /Rotate, inherited from the page tree where the page has none. A page
// without a usable media box counts as US Letter, as viewers take it.
PageSpace qpdf_page_space(QPDFPageObjectHelper& page);
