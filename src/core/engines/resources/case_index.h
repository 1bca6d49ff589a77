#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one enumeration of a case's files and PDF pages that the case files
// tree shows and searches: kinds, entries and matching. Pure: the caller
// lists folders and counts pages.
namespace case_index {

// Kind keys; stored as filter ids, never translated.
inline constexpr const char* KIND_PDF = "pdf";
inline constexpr const char* KIND_IMAGE = "image";
inline constexpr const char* KIND_VIDEO = "video";
inline constexpr const char* KIND_AUDIO = "audio";
inline constexpr const char* KIND_TRANSCRIPT = "transcript";
inline constexpr const char* KIND_FOLDER = "folder";
inline constexpr const char* KIND_OTHER = "other";

// The kinds a user can filter by, in toggle order.
const QStringList& KINDS();

// Lower-case extensions with their dot, per filterable kind. The lists are
// the format catalogue's, so a WebM export is a video here too.
struct KindLists
{
    QStringList pdf;
    QStringList image;
    QStringList video;
    QStringList audio;
    QStringList transcript;
};
const KindLists& default_kind_lists();

struct FileEntry
{
    QString path;
    QString name;
    QString kind;
    bool is_dir = false;
    // As the listing found it: a regular file (links followed), and a link.
    bool is_file = false;
    bool is_link = false;
    std::optional<int> page; // from 1
    std::optional<QString> exhibit_no;
    std::optional<QString> bates;
};

// One child of a listed folder, as the file system reported it.
struct ListedName
{
    QString name;
    bool is_dir = false;
    bool is_file = false;
    bool is_link = false;
};

using PageText = std::function<std::optional<QString>(int page)>;

// Never opens the file; a "#page=" key is not cut here.
QString kind_for(const QString& path, bool is_dir = false, const KindLists& lists = default_kind_lists());
// The entries of a folder's children: "Cache" skipped, folders first, then
// files, each in case-insensitive order, equal names in listing order.
QList<FileEntry> entries_from_listing(const QString& folder, const QList<ListedName>& names,
                                      const KindLists& lists = default_kind_lists());
QList<FileEntry> entries_for_pdf(const QString& pdf_path, int page_count, const PageText& bates = {},
                                 const PageText& exhibit = {});
// Pages first to last (counted from 1) only: a long PDF's entries come as its rows do.
QList<FileEntry> entries_for_pages(const QString& pdf_path, int first, int last, const PageText& bates = {},
                                   const PageText& exhibit = {});
QList<FileEntry> match_entries(const QList<FileEntry>& entries, const QString& query, const QStringList& kinds = {});

// The page key of a PDF page, counted from 1.
QString page_key(const QString& pdf_path, int page);
// The file and page (from 1) of a page key; none when the suffix is not a
// positive whole number.
struct PageRef
{
    QString path;
    int page = 0;
};
std::optional<PageRef> parse_page_key(const QString& key);
// The part of a key before any "#page=".
QString file_part(const QString& key);

} // namespace case_index
