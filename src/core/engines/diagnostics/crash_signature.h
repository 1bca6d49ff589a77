#pragma once

#include <QString>

// 16 lower-case hex digits naming a crash: the SHA-256 of the error log's
// last three non-blank lines (the whole text when it has none), so two runs
// that died the same way share it whatever came before.
QString crash_signature(const QString& error_log);
