/*
 * Lists print targets, picks papers and converts a remembered output folder to and from its stored
 * form. Printer queries can fail, and the answers then fall back to PDF alone or to the full paper
 * table. store_destination() and resolve_destination() are a pair that needs the same case folder:
 * one writes a path relative to it, the other joins the path to it again and checks the disk.
 */
#include "core/services/printing/print_destinations.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/designation/court_paper.h"
#include "core/engines/printing/paper.h"
#include "core/services/printing/printers.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace print_destinations {

namespace {

Logger& log()
{
    static Logger& logger = get_logger(u"core.services.printing.print_destinations"_s);
    return logger;
}

QString slashes(const QString& path)
{
    QString out = path;
    return out.replace(u'\\', u'/');
}

} // namespace

QList<Destination> available_destinations()
{
    // The PDF entry goes in before the printers are asked, so the list is never empty.
    QList<Destination> out{{PDF_DESTINATION_ID, true}};
    QString reason;
    const std::optional<QStringList> names = printers::names(&reason);
    if (!names) {
        log().info(u"no print subsystem available (%1); PDF only"_s.arg(redact_text(reason)));
        return out;
    }
    for (const QString& name : *names)
        out.append({name, false});
    return out;
}

// One entry is always the PDF one, so a printer exists from two on. Each call asks the system
// again.
bool has_printers() { return available_destinations().size() > 1; }

QString default_paper_name(const std::optional<QString>& jurisdiction)
{
    const QString paper = qh::designation::court_paper::paper_for(jurisdiction.value_or(QString()));
    // A paper name the table does not know would leave the layout without a usable size, so it is
    // replaced by the default.
    return qh::printing::paper_named(paper) ? paper : QString::fromLatin1(qh::printing::DEFAULT_PAPER);
}

qh::printing::Layout new_layout(const std::optional<QString>& jurisdiction)
{
    qh::printing::Layout layout = qh::printing::default_layout();
    layout.paper = default_paper_name(jurisdiction);
    return layout;
}

QStringList papers_among(const QStringList& reported_size_names)
{
    QStringList kept;
    // Walking the table rather than the reported names gives table order and drops unknown names.
    for (const QString& name : qh::printing::paper_names()) {
        if (reported_size_names.contains(name))
            kept.append(name);
    }
    return kept.isEmpty() ? qh::printing::paper_names() : kept;
}

QStringList supported_papers(const std::optional<Destination>& destination)
{
    if (!destination || destination->is_pdf)
        return qh::printing::paper_names();
    const std::optional<QStringList> names = printers::page_size_names(destination->id);
    return names ? papers_among(*names) : qh::printing::paper_names();
}

QString store_destination(const QString& folder, const QString& case_dir)
{
    if (folder.isEmpty())
        return {};
    QString path = folder;
    if (QDir::isRelativePath(path) && !case_dir.isEmpty())
        path = QDir(case_dir).filePath(path);
    // Without a case folder, a relative path is taken from the process's working directory.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!case_dir.isEmpty()) {
        const QString base = QDir::cleanPath(QFileInfo(case_dir).absoluteFilePath());
        // With the case in /cases/a, /cases/a/out is stored as "out", while /cases/b gives "../b"
        // and so stays absolute. Testing for "../" with its slash keeps a subfolder named "..x"
        // inside.
        const QString relative = QDir(base).relativeFilePath(path);
        // Across drives the answer stays absolute.
        if (QDir::isRelativePath(relative) && relative != u".."_s && !relative.startsWith(u"../"_s))
            return slashes(relative.isEmpty() ? u"."_s : relative);
    }
    return slashes(path);
}

std::optional<QString> resolve_destination(const QString& stored, const QString& case_dir)
{
    if (stored.isEmpty())
        return std::nullopt;
    QString path = QDir::fromNativeSeparators(stored);
    // A stored "." joins to the case folder and is cleaned back to the folder itself. An absolute
    // path is left alone, whatever the case folder is.
    if (QDir::isRelativePath(path) && !case_dir.isEmpty())
        path = QDir(case_dir).filePath(path);
    path = QDir::toNativeSeparators(QDir::cleanPath(path));
    const QFileInfo info(path);
    if (!info.isDir()) {
        log().info(u"remembered print folder is gone (%1); falling back"_s.arg(redact_path(path)));
        return std::nullopt;
    }
    if (!info.isWritable()) {
        log().info(u"remembered print folder is not writable (%1); falling back"_s.arg(redact_path(path)));
        return std::nullopt;
    }
    return path;
}

} // namespace print_destinations
