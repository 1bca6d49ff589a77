#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Whether a file a case refers to travels with it (merged), is referred to
// where the user left it (linked) or is gone; and merging linked files in.
// Merging only adds: linked files are never deleted.
namespace case_links {

enum class CaseLinkStatus { MERGED, LINKED, MISSING };

QString case_link_status_key(CaseLinkStatus status);

struct PromotionResult
{
    QMap<QString, QString> moved; // source -> its copy in the case
    QStringList skipped; // sources not copied
    QList<QPair<QString, QString>> failed; // (source, reason)

    bool ok() const { return failed.isEmpty(); }
    bool changed() const { return !moved.isEmpty(); }
};

// `case_folder` empty means no case is open. Never throws.
CaseLinkStatus status_for(const QString& path, const QString& case_folder = {});
bool is_linked(const QString& path, const QString& case_folder = {});
// Files each path into the bucket of its format (folders are walked), on the
// calling thread.
PromotionResult promote_to_case(const QStringList& paths, const QString& case_folder);

} // namespace case_links
