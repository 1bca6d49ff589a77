// Segment names from load files: a resolved path never leaves its folder.
#include "core/engines/transcript/segment_path.h"

#include <QDir>

#include <cstdlib>

using namespace qh::transcript;

// Resolves one name against an absolute folder, a relative one and the root, and aborts when the
// path leaves the folder or is not in its cleaned form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& folder : {QStringLiteral("/cases/doe/video"), QStringLiteral("video"), QStringLiteral("/")}) {
        try {
            const QString resolved = resolve_segment_path(folder, name);
            const QString root = QDir::cleanPath(folder);
            // The slash keeps video2/a from passing as inside video. The root already ends in one;
            // a second would make the prefix // and reject /a.
            const QString prefix = root.endsWith(u'/') ? root : root + u'/';
            if (!resolved.startsWith(prefix) || resolved.contains(QLatin1String("/../")) ||
                resolved.endsWith(QLatin1String("/..")) || resolved != QDir::cleanPath(resolved))
                std::abort();
        } catch (const SegmentPathError& e) {
            if (e.code().isEmpty())
                std::abort();
        }
    }
    return 0;
}
