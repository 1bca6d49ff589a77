#pragma once

#include "core/engines/pdf/annotation_writer.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>
#include <utility>

class QGraphicsItem;
class GlobalStageCanvas;
class PDFPagesRegistry;
class SelectablePDFItem;

// A page item's highlights and text boxes as PDF annotations on a copy of
// its source, and the user's entry to it. GUI thread, synchronous.
namespace annotation_export {

inline constexpr const char* FIDELITY_EXACT = "exact";
inline constexpr const char* FIDELITY_FLATTENED = "flattened";

// A problem with the page item itself; the message is shown as is.
class SourceError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// (source path, page index); throws SourceError.
std::pair<QString, int> resolve_source(const SelectablePDFItem* item);
// What the page shows as the case keeps it: nothing while its annotations are
// switched off (the user's switch in `pages`, a temporary preview aside),
// and no object the user hid.
QList<annotation_writer::AnnotSpec> build_page_specs(const SelectablePDFItem* item, PDFPagesRegistry* pages = nullptr);
// {highlights, text, flattened}; never throws.
QVariantMap describe_export(const SelectablePDFItem* item);
QString text_export_fidelity(const QGraphicsItem* child);
// Annotations written; throws SourceError or annotation_writer::WriteError.
int export_pdf_item(const SelectablePDFItem* item, const QString& output_path, std::optional<int> page = std::nullopt,
                    int* unshown_chars = nullptr, PDFPagesRegistry* pages = nullptr);
// Asks for the output file and tells the user the outcome; the number of
// annotations written, or none (nothing to export, cancelled, failed).
// `page_object_id`: the page clicked; without one (or when it is not on the
// canvas) the selected page, else the only one. `case_folder`: the open
// case's folder, whose Exports folder the save window opens in (the copy
// stays with the case, never beside a source outside it); none: beside the
// source.
std::optional<int> export_pdf_item_with_dialog(GlobalStageCanvas* view, const QString& page_object_id = {},
                                               PDFPagesRegistry* pages = nullptr, const QString& case_folder = {});

} // namespace annotation_export
