/*
 * Looks up the sentence for a refusal code in a fixed table and translates it on the way out.
 */
#include "core/case_export_manager/export_refusals.h"

#include "core/runtime/translation.h"

#include <QHash>

namespace export_refusals {

// Codes are matched exactly, case included. The keys must stay equal to the codes their senders
// use, such as the FAIL_ constants of CaseExportManager; a renamed code would silently fall back
// to the general sentence.
QString message(const QString& reason)
{
    // Built once and shared by later calls. QT_TRANSLATE_NOOP only marks a literal for extraction
    // and leaves it in English, so the table holds source texts and a change of language needs no
    // rebuild. Each sentence therefore has to remain a literal inside the macro.
    static const QHash<QString, const char*> sentences{
        {QStringLiteral("no_case"), QT_TRANSLATE_NOOP("QuillHarbor", "Choose a case to export.")},
        {QStringLiteral("not_found"), QT_TRANSLATE_NOOP("QuillHarbor", "That case's project file could not be found.")},
        {QStringLiteral("not_a_project"),
         QT_TRANSLATE_NOOP("QuillHarbor", "That folder does not hold a QuillHarbor case.")},
        {QStringLiteral("unreadable"), QT_TRANSLATE_NOOP("QuillHarbor", "That case could not be read.")},
        {QStringLiteral("no_shell"), QT_TRANSLATE_NOOP("QuillHarbor", "The export view is not available.")},
        {QStringLiteral("busy"), QT_TRANSLATE_NOOP("QuillHarbor", "An export is already running.")},
        {QStringLiteral("no_destination"), QT_TRANSLATE_NOOP("QuillHarbor", "Choose a folder to save into.")},
        {QStringLiteral("dest_inside_case"),
         QT_TRANSLATE_NOOP("QuillHarbor",
                           "The destination is inside the case being exported. Choose a folder outside it.")},
        {QStringLiteral("dest_not_absolute"), QT_TRANSLATE_NOOP("QuillHarbor", "Choose a folder to save into.")},
        {QStringLiteral("bad_folder_name"),
         QT_TRANSLATE_NOOP("QuillHarbor",
                           "Each folder name must be a plain name, without slashes. Choose another name.")},
        {QStringLiteral("dest_changed"),
         QT_TRANSLATE_NOOP("QuillHarbor",
                           "Something was saved in that folder meanwhile. Click Export again to save beside it.")},
        {QStringLiteral("case_inside_dest"),
         QT_TRANSLATE_NOOP("QuillHarbor",
                           "The case being exported is inside the destination. Choose a different folder.")},
    };
    // A reason without a line must not read as a silent no-op.
    return qh::tr(sentences.value(reason, QT_TRANSLATE_NOOP("QuillHarbor", "The export could not start.")));
}

} // namespace export_refusals
