/*
 * Turns the highlights and text boxes on a canvas page into annotation specs in PDF points and has
 * them written into a copy of the page's source PDF. The dialog entry picks a page, resolves its
 * source, asks for a target and calls export_pdf_item, which resolves the source again, builds the
 * specs and hands them to write_annotations. Problems travel up as exceptions until the dialog
 * entry turns them into message boxes and an empty result. The canvas items are read, not changed.
 */
#include "core/services/pdf/annotation_export_dialog.h"

#include "core/storage/case_bucket.h"
#include "core/kinds/object_kind.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/canvas/page_coords.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/annotation_export.h"
#include "core/stage/global_stage_canvas.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QMetaMethod>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <exception>

static Logger& logger = get_logger("core.services.pdf.annotation_export");

namespace annotation_export {

namespace {

using annotation_writer::AnnotSpec;

// Null for a null item and for one that is not a CanvasObjectItem, so loops over childItems() can
// pass whatever they find. toGraphicsObject() comes first because qobject_cast needs a QObject.
const CanvasObjectItem* as_object(const QGraphicsItem* item)
{
    const QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return qobject_cast<const CanvasObjectItem*>(object);
}

// One of three signs is enough: the item's own flag, its container's element name, or "Highlight"
// within its class name. Renaming an item class can therefore change what gets exported.
bool is_highlight_child(const CanvasObjectItem* c)
{
    return c->is_highlight() || kinds::is_kind(c->container_element_name(), kinds::ObjectKind::Highlight) ||
        QString::fromLatin1(c->metaObject()->className()).contains(QLatin1String("Highlight"));
}

// A text box offers its plain text and its rich-text document.
bool is_text_child(const CanvasObjectItem* c) { return dynamic_cast<const TextContentItem*>(c) != nullptr; }

QString plain_text_of(const CanvasObjectItem* c)
{
    const auto* text = dynamic_cast<const TextContentItem*>(c);
    return text ? text->to_plain_text() : QString();
}

QTextDocument* document_of(const CanvasObjectItem* c)
{
    const auto* text = dynamic_cast<const TextContentItem*>(c);
    return text ? text->document() : nullptr;
}

std::array<double, 3> rgb_of(const QColor& c) { return {c.redF(), c.greenF(), c.blueF()}; }

// Falling back to 72 makes the 72.0 / dpi factors below equal to 1 and rules out a division by
// zero.
double item_dpi(const SelectablePDFItem* item) { return item->dpi() > 0 ? item->dpi() : 72.0; }

// The page's annotations as its switches keep them: the user's own, never a
// preview shown for a moment.
bool shows_annotations(const SelectablePDFItem* page, PDFPagesRegistry* pages)
{
    // Either switch alone hides the annotations: the container's flag here or the registry's
    // stored setting below. Without a registry or a page id there is no stored setting to ask, and
    // the page counts as showing them.
    if (page->container() && !page->container()->annotations_visible())
        return false;
    return !pages || page->pdf_page_id().isEmpty() || pages->stored_annotations_visible_by_id(page->pdf_page_id());
}

// An object the user hid stays out of the copy.
bool shown_by_user(const CanvasObjectItem* c) { return !c->container() || c->container()->is_visible; }

} // namespace

std::pair<QString, int> resolve_source(const SelectablePDFItem* item)
{
    QString path = item ? item->file_path() : QString();
    // The item's own path wins; the parent's "file_path" property is the fallback, and an unset
    // property reads as an empty string.
    if (path.isEmpty() && item) {
        const QGraphicsObject* parent = item->parentObject();
        path = parent ? parent->property("file_path").toString() : QString();
    }
    // A null item ends here too, because its path stayed empty; the code below relies on that when
    // it dereferences item.
    if (path.isEmpty())
        throw SourceError("PDF item has no source file_path to export to");
    const int page = item->pdf_page_num();
    if (page < 0)
        throw SourceError("PDF item has no valid page index");
    return {path, page};
}

QList<AnnotSpec> build_page_specs(const SelectablePDFItem* item, PDFPagesRegistry* pages)
{
    QList<AnnotSpec> specs;
    if (!item || !shows_annotations(item, pages))
        return specs;
    const double dpi = item_dpi(item);
    const QRectF crop = item->crop_rect();
    // The crop's offset in points, added to each rectangle below: a crop starting at x = 300 on a
    // 150 dpi item gives 300 * 72 / 150 = 144. Without a crop the offset is 0.
    const double ox = crop.isNull() ? 0.0 : crop.x() * 72.0 / dpi;
    const double oy = crop.isNull() ? 0.0 : crop.y() * 72.0 / dpi;
    const QRectF reference = item->norm_reference_rect();
    const QRectF points = item->page_points_rect();
    for (QGraphicsItem* child : item->childItems()) {
        const CanvasObjectItem* c = as_object(child);
        if (!c || !shown_by_user(c))
            continue;
        // Highlight is tested first, so an item that passes both tests is exported as a highlight
        // and its text is left out.
        const bool highlight = is_highlight_child(c);
        const bool text = !highlight && is_text_child(c);
        if (!highlight && !text)
            continue;
        const QRectF r = c->rect();
        if (r.isNull() || r.isEmpty())
            continue;
        const QPointF at = page_coords::scene_to_points(reference, points, c->pos());
        const QSizeF size = page_coords::size_scene_to_points(reference, points, r.size());
        AnnotSpec spec;
        spec.pt_rect = QRectF(ox + at.x(), oy + at.y(), size.width(), size.height());
        if (highlight) {
            spec.kind = QString::fromLatin1(annotation_writer::KIND_HIGHLIGHT);
            // The colour is chosen in this order: a valid custom colour, the brush colour, and
            // yellow where the brush is NoBrush or its colour is invalid.
            const std::optional<QColor> custom = c->custom_brush_color();
            const QColor fill = custom && custom->isValid() ? *custom : c->brush().color();
            spec.color = fill.isValid() && c->brush().style() != Qt::NoBrush ? rgb_of(fill)
                                                                             : std::array<double, 3>{1.0, 1.0, 0.0};
            // Lets the custom colour win under a NoBrush brush as well, where the expression above
            // yields yellow.
            if (custom && custom->isValid())
                spec.color = rgb_of(*custom);
        } else {
            const QString plain = plain_text_of(c);
            // A box holding nothing but whitespace gets no annotation; other text is passed on
            // untrimmed.
            if (plain.trimmed().isEmpty())
                continue;
            spec.kind = QString::fromLatin1(annotation_writer::KIND_FREETEXT);
            spec.text = plain;
            const QColor glyph = c->property("color").value<QColor>();
            spec.color = glyph.isValid() ? rgb_of(glyph) : std::array<double, 3>{0.0, 0.0, 0.0};
            // A missing or non-positive font_size counts as 12 units. The size is scaled like the
            // crop offset, so 24 units at 144 dpi become 12 points, and it never falls below 1.
            const double size_units = c->property("font_size").toDouble();
            spec.fontsize = std::max(1.0, (size_units > 0 ? size_units : 12.0) * 72.0 / dpi);
        }
        specs.append(spec);
    }
    return specs;
}

// Compares the look of each text fragment with that of the first and stops at the first
// difference: one bold word in a normal sentence gives "flattened", while text that is bold
// throughout stays "exact". Items that are not text boxes and documents without fragments are
// "exact" too.
QString text_export_fidelity(const QGraphicsItem* child)
{
    const CanvasObjectItem* c = as_object(child);
    if (!c || !is_text_child(c))
        return QString::fromLatin1(FIDELITY_EXACT);
    const QTextDocument* doc = document_of(c);
    if (!doc)
        return QString::fromLatin1(FIDELITY_EXACT);
    std::optional<QString> reference;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // An unset background becomes an empty string, which keeps it distinct from a painted
            // one, even a black one.
            const QString background = f.background().style() != Qt::NoBrush ? f.background().color().name()
                                                                             : QString();
            // Sizes are rounded to hundredths so that tiny floating-point differences do not pass
            // for mixed formatting: 12.001 and 12.004 both give 12.
            const QString signature = QStringLiteral("%1|%2|%3|%4|%5")
                                          .arg(f.foreground().color().name(), background)
                                          .arg(std::nearbyint(f.fontPointSize() * 100.0) / 100.0)
                                          .arg(f.fontWeight())
                                          .arg(f.fontItalic());
            if (!reference)
                reference = signature;
            else if (signature != *reference)
                return QString::fromLatin1(FIDELITY_FLATTENED);
        }
    }
    return QString::fromLatin1(FIDELITY_EXACT);
}

QVariantMap describe_export(const SelectablePDFItem* item)
{
    int highlights = 0, texts = 0, flattened = 0;
    try {
        if (item)
            for (QGraphicsItem* child : item->childItems()) {
                const CanvasObjectItem* c = as_object(child);
                if (!c || !shown_by_user(c))
                    continue;
                if (is_highlight_child(c)) {
                    ++highlights;
                } else if (is_text_child(c)) {
                    ++texts;
                    // Flattened boxes are a subset of the text count, not a third kind of object.
                    if (text_export_fidelity(child) == QLatin1String(FIDELITY_FLATTENED))
                        ++flattened;
                }
            }
    } catch (...) {
        // A throw midway reports zeros rather than the counts reached so far.
        highlights = texts = flattened = 0;
    }
    return {{QStringLiteral("highlights"), highlights},
            {QStringLiteral("text"), texts},
            {QStringLiteral("flattened"), flattened}};
}

// An explicit page changes only the page the annotations land on; they are still built from item.
// resolve_source runs in either case, so an item without a valid page index is refused even then.
// The writer is called even when the spec list is empty.
int export_pdf_item(const SelectablePDFItem* item, const QString& output_path, std::optional<int> page,
                    int* unshown_chars, PDFPagesRegistry* pages)
{
    const auto [source, resolved] = resolve_source(item);
    annotation_writer::PageSpecs specs;
    specs.insert(page.value_or(resolved), build_page_specs(item, pages));
    const FileResult result = write_annotations(source, output_path, specs);
    // Set on success only: a throw above leaves the caller's value as it was.
    if (unshown_chars)
        *unshown_chars = result.unshown_chars;
    return result.written;
}

std::optional<int> export_pdf_item_with_dialog(GlobalStageCanvas* view, const QString& page_object_id,
                                               PDFPagesRegistry* switches, const QString& case_folder)
{
    QGraphicsScene* scene = view ? view->scene() : nullptr;
    if (!scene)
        return std::nullopt;
    const QString title = qh::tr("Export PDF");
    QList<SelectablePDFItem*> pages, selected, clicked;
    // items() lists the topmost item first, so first() on the lists below means the topmost page.
    for (QGraphicsItem* item : scene->items()) {
        QGraphicsObject* object = item->toGraphicsObject();
        auto* page = qobject_cast<SelectablePDFItem*>(object);
        if (!page || !page->is_pdf_page())
            continue;
        pages.append(page);
        if (page->isSelected())
            selected.append(page);
        if (!page_object_id.isEmpty() && page->object_id() == page_object_id)
            clicked.append(page);
    }
    if (pages.isEmpty()) {
        QMessageBox::information(view, title, qh::tr("Select a PDF page on the canvas to export."));
        return std::nullopt;
    }
    // The clicked page wins, then a sole selected page, then a sole page on the canvas, then the
    // topmost of several selected, then the topmost of all. With three pages, two of them selected
    // and none clicked, the upper selected one is taken. pages is not empty here, so page is never
    // null.
    SelectablePDFItem* page = !clicked.isEmpty() ? clicked.first()
        : selected.size() == 1                   ? selected.first()
        : pages.size() == 1                      ? pages.first()
        : !selected.isEmpty()                    ? selected.first()
                                                 : pages.first();
    // Resolved before the save window opens, so a page without a usable source is refused before
    // the user picks a name. The path also serves the suggested name and the log entry.
    QString source;
    try {
        source = resolve_source(page).first;
    } catch (const SourceError& e) {
        QMessageBox::warning(view, title, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    QString suggested = default_output_path(source);
    // mkpath() creates the folder where needed and also succeeds when it already exists. Only the
    // file name of the first suggestion is carried over.
    if (const QString exports = case_folder.isEmpty()
            ? QString()
            : QDir(case_folder).filePath(case_bucket_folder(CaseBucket::Exports));
        !exports.isEmpty() && QDir().mkpath(exports))
        suggested = QDir(exports).filePath(QFileInfo(suggested).fileName());
    QFileDialog dialog(view, qh::tr("Export PDF with annotations"), QFileInfo(suggested).absolutePath(),
                       qh::tr("PDF Files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(suggested);
    // A name typed without a suffix gets one: "report" becomes "report.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString output = dialog.selectedFiles().first();
    int written = 0;
    int unshown = 0;
    try {
        // No explicit page is given, so the annotations go to the item's own page.
        written = export_pdf_item(page, output, std::nullopt, &unshown, switches);
    } catch (const std::exception& e) {
        // The log gets the redacted path and message, while the user sees the message in full.
        logger.warning(QStringLiteral("annotation export failed for %1: %2")
                           .arg(redact_path(source), redact_text(QString::fromUtf8(e.what()))));
        QMessageBox::critical(
            view, title, qh::tr("Export failed: {error}", {{QStringLiteral("error"), QString::fromUtf8(e.what())}}));
        return std::nullopt;
    }
    // A count of 0 still gets this message and is returned as 0, which callers can tell from the
    // empty result of a cancelled or failed export.
    QString message = qh::trn("Exported %n annotation(s) as real PDF /Annots to:\n{path}", nullptr, written,
                              {{QStringLiteral("path"), output}});
    const int flattened = describe_export(page).value(QStringLiteral("flattened")).toInt();
    if (flattened > 0)
        message += QStringLiteral("\n\n") +
            qh::trn("%n text box(es) had mixed formatting, which a PDF text annotation cannot carry. Their words "
                    "and box colour are exported; per-word colours, sizes and highlights are not.",
                    nullptr, flattened);
    if (unshown > 0)
        message += QStringLiteral("\n\n") +
            qh::trn("%n character(s) cannot be drawn in the annotation's font and show as \"?\"; the annotation's "
                    "text keeps them.",
                    nullptr, unshown);
    QMessageBox::information(view, title, message);
    return written;
}

} // namespace annotation_export
