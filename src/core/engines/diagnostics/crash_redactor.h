#pragma once

#include <QString>
#include <QStringList>

// Scrubs free text bound for a crash report. A best-effort deny-list: the
// case folder and the home folder (any separator style, any letter case)
// become "<CASE>" and "<HOME>", e-mail addresses and USER/USERNAME/LOGNAME
// values "<REDACTED>", and every path, the rest of a path after one of those
// markers included, keeps only its file type ("<name>.pdf"): a file is named
// after the matter as often as its folder is.
namespace crash_redactor {

// `home` and `case_dir` empty: that rule is skipped. `names` are the open
// case's and its documents' names: each, met as a whole word in any letter
// case and with any spacing, becomes "<name>", after the path rules so a
// name inside a path is already gone. Names under three characters are
// passed over: they would eat ordinary words.
QString redact(const QString& text, const QString& home, const QString& case_dir = {}, const QStringList& names = {});

// The pattern matching a stored folder whatever separators the text uses;
// empty for a folder with no segment (the empty text, a root).
QString folder_pattern(const QString& folder);

} // namespace crash_redactor
