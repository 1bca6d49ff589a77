/*
 * Holds a document's page count and known page sizes, and settles them from what the caller
 * already has before falling back on the supplied parser.
 */
#include "core/engines/pdf/doc_structure.h"

DocStructure::DocStructure(QString path, int page_count, QList<PageGeometry> pages, QString source)
    : m_path(std::move(path)), m_page_count(page_count), m_pages(std::move(pages)), m_source(std::move(source))
{
}

DocStructure DocStructure::unknown(const QString& path) { return DocStructure(path, 0, {}, SOURCE_NONE); }

std::optional<PageGeometry> DocStructure::page(int index) const
{
    // Bounded by the parsed sizes and not by the page count, since a document may have more pages
    // than sizes.
    if (index < 0 || index >= m_pages.size())
        return std::nullopt;
    return m_pages.at(index);
}

DocStructure resolve_structure_with(const std::function<DocStructure(const QString&)>& read, const QString& path,
                                    std::optional<int> known_page_count, bool need_geometry,
                                    std::optional<PageGeometry> known_geometry)
{
    const bool have_count = known_page_count && *known_page_count > 0;
    if (have_count && known_geometry)
        return DocStructure(path, *known_page_count, {*known_geometry}, DocStructure::SOURCE_KNOWN);
    if (have_count && !need_geometry)
        return DocStructure(path, *known_page_count, {}, DocStructure::SOURCE_KNOWN);
    DocStructure parsed = read(path);
    if (parsed.known())
        return parsed;
    // The parse gave no count, so the caller's own is still worth more, though the geometry asked
    // for stays empty.
    if (have_count)
        return DocStructure(path, *known_page_count, {}, DocStructure::SOURCE_KNOWN);
    return parsed;
}
