#pragma once

#include <QString>

// The colours of destroying (red) and cleaning (blue), so one tool is never
// taken for the other.
namespace purge_theme {

inline constexpr const char* CAUTION_YELLOW = "#F2C037";
inline constexpr const char* CAUTION_BLACK = "#1A1A1A";

inline const QString SHRED = QStringLiteral(
    "QPushButton { background: #B71C1C; color: white; font-weight: bold; border: 1px solid #7f0000;"
    " border-radius: 4px; padding: 6px; }"
    "QPushButton:hover { background: #C62828; }"
    "QPushButton:disabled { background: #8a4a4a; color: #e0c0c0; }");
inline const QString SCRUB = QStringLiteral(
    "QPushButton { background: #1565C0; color: white; font-weight: bold; border: 1px solid #0d47a1;"
    " border-radius: 4px; padding: 6px; }"
    "QPushButton:hover { background: #1976D2; }"
    "QPushButton:disabled { background: #5a7aa0; color: #d0dcec; }");

// "512 B", "2 KB", "3 MB", "1.5 GB": whole numbers rounded halves to even.
QString human_size(qint64 bytes);

} // namespace purge_theme
