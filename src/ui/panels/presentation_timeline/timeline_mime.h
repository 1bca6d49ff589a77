#pragma once

// The one drag payload deck lists and add tiles take: a list's own item drag.
namespace timeline_mime {
inline constexpr const char* ITEM_MODEL_MIME = "application/x-qabstractitemmodeldatalist";
}
