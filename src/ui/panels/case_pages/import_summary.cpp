#include "ui/panels/case_pages/import_summary.h"

#include "core/storage/case_bucket.h"
#include "core/runtime/translation.h"
#include "ui/widgets/start_screen/byte_display.h"

#include <QHash>

namespace import_summary {

namespace {

Line line(const char* kind, QVariantMap params = {}, std::optional<qint64> n = std::nullopt)
{
    return Line{QString::fromLatin1(kind), std::move(params), n};
}

QVariantMap count(qint64 n) { return {{QStringLiteral("n"), n}}; }

} // namespace

QList<Line> summary_lines(const intake::IntakePlan& plan, qint64 total_bytes, std::optional<qint64> free, bool fits)
{
    const bool link_only = plan.mode == intake::IntakeMode::LINK_ONLY;
    qint64 actionable = 0;
    qint64 present = 0;
    qint64 renamed = 0;
    QHash<QString, qint64> per_bucket;
    for (const intake::PlannedFile& file : plan.files) {
        if (file.already_present) {
            ++present;
            continue;
        }
        ++actionable;
        if (file.renamed())
            ++renamed;
        if (!file.bucket.isEmpty() && file.bucket != case_bucket_folder(CaseBucket::Scrap))
            ++per_bucket[file.bucket];
    }

    QList<Line> lines;
    lines << line("files", count(actionable), actionable);
    if (link_only) {
        lines << line("no_copy");
    } else {
        lines << line("copying");
        lines << line("size", {{QStringLiteral("size"), total_bytes}});
        if (free)
            lines << line("free", {{QStringLiteral("free"), *free}});
    }
    if (present > 0)
        lines << line("present", count(present), present);
    if (renamed > 0)
        lines << line("renamed", count(renamed), renamed);
    // A link-only import files unknown types where they lie, so nothing goes
    // to Scrap and the line would be false.
    if (!plan.unsupported.isEmpty() && !link_only) {
        const qint64 n = plan.unsupported.size();
        lines << line("unsupported", count(n), n);
    }
    // Pipes, devices and sockets are never read: a pipe would stall the copy
    // and a device never end.
    if (!plan.skipped.isEmpty()) {
        const qint64 n = plan.skipped.size();
        lines << line("skipped", count(n), n);
    }
    if (plan.mode == intake::IntakeMode::AUTO_SORT) {
        for (const CaseBucket bucket : case_subdirs()) {
            if (bucket == CaseBucket::Scrap)
                continue;
            const QString folder = case_bucket_folder(bucket);
            const qint64 n = per_bucket.value(folder);
            if (n > 0)
                lines << line("bucket", {{QStringLiteral("n"), n}, {QStringLiteral("bucket"), folder}}, n);
        }
    }
    if (!fits)
        lines << line("wont_fit");
    return lines;
}

QString render_summary_line(const Line& l)
{
    QVariantMap fields = l.params;
    if (fields.contains(QStringLiteral("n")))
        fields.insert(QStringLiteral("n"), QString::number(fields.value(QStringLiteral("n")).toLongLong()));
    if (fields.contains(QStringLiteral("size")))
        fields.insert(QStringLiteral("size"),
                      start_screen::human_bytes(fields.value(QStringLiteral("size")).toLongLong()));
    if (fields.contains(QStringLiteral("free")))
        fields.insert(QStringLiteral("free"),
                      start_screen::human_bytes(fields.value(QStringLiteral("free")).toLongLong()));

    const QString& k = l.kind;
    if (k == QLatin1String("files"))
        return qh::tr("{n} files to import", fields);
    if (k == QLatin1String("no_copy"))
        return qh::tr("This case leaves files where they are; nothing will be copied.");
    if (k == QLatin1String("copying"))
        return qh::tr("Files will be copied into the case folder.");
    if (k == QLatin1String("size"))
        return qh::tr("{size} total", fields);
    if (k == QLatin1String("free"))
        return qh::tr("{free} free on the case volume.", fields);
    if (k == QLatin1String("present"))
        return qh::tr("{n} already in the case", fields);
    if (k == QLatin1String("renamed"))
        return qh::tr("{n} will be renamed to avoid overwriting.", fields);
    if (k == QLatin1String("unsupported"))
        return qh::tr("{n} unsupported files will go to Scrap.", fields);
    if (k == QLatin1String("skipped"))
        return qh::tr("{n} special files (pipes, devices, sockets) will be skipped.", fields);
    if (k == QLatin1String("bucket"))
        return qh::tr("{n} files → {bucket}/", fields);
    if (k == QLatin1String("wont_fit"))
        return qh::tr("Not enough free space on the case volume.");
    return QString();
}

} // namespace import_summary
