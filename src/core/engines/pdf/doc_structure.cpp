#include "core/engines/pdf/doc_structure.h"

DocStructure::DocStructure(QString path, int page_count, QList<PageGeometry> pages, QString source)
    : m_path(std::move(path)), m_page_count(page_count), m_pages(std::move(pages)), m_source(std::move(source))
{
}

DocStructure DocStructure::unknown(const QString& path) { return DocStructure(path, 0, {}, SOURCE_NONE); }

std::optional<PageGeometry> DocStructure::page(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return std::nullopt;
    return m_pages.at(index);
}
