#pragma once

#include "core/engines/pdf/page_geometry.h"

#include <QList>
#include <QString>
#include <optional>

// What a document is before any of it is rendered: its page count and the
// page sizes learned so far (possibly fewer than the count).
class DocStructure
{
public:
    static inline const QString SOURCE_KNOWN = QStringLiteral("known");
    static inline const QString SOURCE_NONE = QStringLiteral("none");
    static inline const QString SOURCE_FILE = QStringLiteral("parsed");

    DocStructure() = default;
    DocStructure(QString path, int page_count, QList<PageGeometry> pages, QString source);

    static DocStructure unknown(const QString& path);

    const QString& path() const { return _path; }
    int page_count() const { return _page_count; }
    const QList<PageGeometry>& pages() const { return _pages; }
    const QString& source() const { return _source; }

    bool known() const { return _page_count > 0; }
    bool has_geometry() const { return !_pages.isEmpty(); }
    // The geometry of a page that was parsed, or none.
    std::optional<PageGeometry> page(int index) const;

private:
    QString _path;
    int _page_count = 0;
    QList<PageGeometry> _pages;
    QString _source = SOURCE_NONE;
};
