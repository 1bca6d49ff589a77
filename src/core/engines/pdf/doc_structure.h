#pragma once

#include "core/engines/pdf/page_geometry.h"

#include <QList>
#include <QString>
#include <functional>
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

    const QString& path() const { return m_path; }
    int page_count() const { return m_page_count; }
    const QList<PageGeometry>& pages() const { return m_pages; }
    const QString& source() const { return m_source; }

    bool known() const { return m_page_count > 0; }
    bool has_geometry() const { return !m_pages.isEmpty(); }
    // The geometry of a page that was parsed, or none.
    std::optional<PageGeometry> page(int index) const;

private:
    QString m_path;
    int m_page_count = 0;
    QList<PageGeometry> m_pages;
    QString m_source = SOURCE_NONE;
};

// The cheapest structure that suffices given what the caller already knows:
// `read` parses the file only when the known count (and geometry, when
// needed) does not answer.
DocStructure resolve_structure_with(const std::function<DocStructure(const QString&)>& read, const QString& path,
                                    std::optional<int> known_page_count = std::nullopt, bool need_geometry = false,
                                    std::optional<PageGeometry> known_geometry = std::nullopt);
