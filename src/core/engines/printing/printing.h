#pragma once

// The printing engine's entry: source keys, paper and selection arithmetic,
// layers, handouts, fields and layouts, and the print request.
#include "core/engines/printing/fields.h"
#include "core/engines/printing/handouts.h"
#include "core/engines/printing/layers.h"
#include "core/engines/printing/layout.h"
#include "core/engines/printing/page_range.h"
#include "core/engines/printing/paper.h"
#include "core/engines/printing/print_request.h"
#include "core/engines/printing/selection.h"
#include "core/engines/printing/source_keys.h"
