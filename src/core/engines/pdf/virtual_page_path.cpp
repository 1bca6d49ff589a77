/*
 * Joins a file path and a page index into one string and splits it again, shifting between indexes
 * from 0 and written numbers from 1.
 */
#include "core/engines/pdf/virtual_page_path.h"

#include <algorithm>

namespace virtual_page_path {

QString make(const QString& file_path, int page_index)
{
    return file_path + QLatin1String(PAGE_MARK) + QString::number(page_index + 1);
}

std::pair<QString, int> parse(const QString& path)
{
    if (path.isEmpty())
        return {path, 0};
    const QLatin1String mark(PAGE_MARK);
    const int count = int(path.count(mark));
    if (count == 0)
        return {path, 0};
    if (count > 1)
        return {path, 0};
    const qsizetype at = path.indexOf(mark);
    bool ok = false;
    const qlonglong number = path.mid(at + mark.size()).trimmed().toLongLong(&ok);
    if (!ok)
        return {path, 0};
    const qlonglong index = number - 1;
    // "a.pdf#page=3" gives ("a.pdf", 2); "#page=0" gives index -1, raised to 0, and a huge number
    // stops at the largest int.
    return {path.left(at), index < 0 ? 0 : int(std::min<qlonglong>(index, 0x7fffffff))};
}

} // namespace virtual_page_path
