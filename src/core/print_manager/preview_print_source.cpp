/*
 * Copies the preview scene's sheets and placed items into the value structs that printing reads,
 * asking the scene anew on each call.
 */
#include "core/print_manager/preview_print_source.h"

QList<PrintPreviewSource::Sheet> PreviewPrintSource::sheets() const
{
    QList<Sheet> out;
    for (const PreviewSheet& sheet : m_scene->sheets())
        out.append(Sheet{sheet.page});
    return out;
}

QList<PrintPreviewSource::SourceItem> PreviewPrintSource::source_items(int sheet) const
{
    QList<SourceItem> out;
    const QList<PreviewSheet>& sheets = m_scene->sheets();
    // An index outside the scene's list yields no items rather than an out-of-range read.
    if (sheet < 0 || sheet >= sheets.size())
        return out;
    for (PreviewSourceItem* item : m_scene->source_items(sheets.at(sheet)))
        out.append(SourceItem{item->source(), item->source_rect(), item->target()});
    return out;
}
