#include "core/engines/pdf/doc_structure.h"

DocStructure::DocStructure(QString path, int page_count, QList<PageGeometry> pages, QString source)
    : _path(std::move(path)), _page_count(page_count), _pages(std::move(pages)), _source(std::move(source))
{
}

DocStructure DocStructure::unknown(const QString& path) { return DocStructure(path, 0, {}, SOURCE_NONE); }

std::optional<PageGeometry> DocStructure::page(int index) const
{
    if (index < 0 || index >= _pages.size())
        return std::nullopt;
    return _pages.at(index);
}
