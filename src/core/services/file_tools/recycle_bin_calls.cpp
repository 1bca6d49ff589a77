#include "core/services/file_tools/recycle_bin_calls.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace recycle_bin_calls {

QStringList volume_roots()
{
    QStringList out;
#ifdef Q_OS_WIN
    const DWORD mask = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (mask & (1u << i))
            out.append(QString(QChar(u'A' + i)) + QStringLiteral(":\\"));
    }
#endif
    return out;
}

void empty_recycle_bin()
{
#ifdef Q_OS_WIN
    // 7: no confirmation, no progress window, no sound.
    ::SHEmptyRecycleBinW(nullptr, nullptr, 7);
#endif
}

} // namespace recycle_bin_calls
