#pragma once

#include <QString>
#include <QStringList>

#include <optional>

enum class FormatKind;

// One entry of a file-type box: a label and its extensions, each lower case
// with its dot (".mp4"); a list holding "*" takes every file.
struct FileFilter
{
    QString label;
    QStringList extensions;

    bool takes_all() const { return extensions.contains(QStringLiteral("*")); }
    bool operator==(const FileFilter&) const = default;
};

struct DirectoryListing
{
    QStringList folders;
    QStringList files;
};

namespace directory_listing {

// What the picker shows of `folder`: its folders, and its regular files whose
// extension is in `extensions`; names starting with "." never; each list
// sorted without regard to case. A folder that cannot be read lists empty.
DirectoryListing list_directory(const QString& folder, const QStringList& extensions);

// ".gz" for archive.tar.gz; empty without a dot.
QString extension_of(const QString& name);
// "PDF file", or "File" for a name without an extension.
QString type_text(const QString& file_name);
// "Video (*.mp4 *.avi)", or "All files (*.*)".
QString filter_text(const FileFilter& filter);
// The type box of an import of `kind`: its formats, then "All files".
QStringList import_filters(FormatKind kind);
// Reads a Qt-style filter ("Video (*.mp4 *.AVI)", "All files (*)").
std::optional<FileFilter> parse_filter(const QString& text);

} // namespace directory_listing
