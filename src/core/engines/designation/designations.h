#pragma once

// The designation engines in one include: vocabulary, page:line, interval
// algebra, play list, trims and seams, colours, grounds and keys, the
// designation document with its interchange formats, and the reports.
// Modules include each other directly, never through this header.
#include "core/engines/designation/chart_csv.h"
#include "core/engines/designation/chart_rows.h"
#include "core/engines/designation/chart_xlsx.h"
#include "core/engines/designation/court_paper.h"
#include "core/engines/designation/designation_color.h"
#include "core/engines/designation/designation_doc.h"
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/designation_keys.h"
#include "core/engines/designation/designation_report.h"
#include "core/engines/designation/designation_row.h"
#include "core/engines/designation/format_sniffer.h"
#include "core/engines/designation/grounds.h"
#include "core/engines/designation/intervals.h"
#include "core/engines/designation/oncue_text.h"
#include "core/engines/designation/page_line.h"
#include "core/engines/designation/playlist.h"
#include "core/engines/designation/qhdesig_json.h"
#include "core/engines/designation/seam.h"
#include "core/engines/designation/terminology.h"
#include "core/engines/designation/trim.h"
