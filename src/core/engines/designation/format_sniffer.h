#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Content-first detection of which designation format claims an imported
// file. The content can veto an extension the transcript readers also
// claim, never one of the designation formats' own.
namespace qh::designation::interchange {

struct FormatInfo
{
    QString id;
    QString label;
    QString extension;
};

// The formats offered for import and export, in menu order.
const QList<FormatInfo>& formats();

// Formats recognised but not read, each with the message of its refusal
// (raised by the reading service as InterchangeError "not_yet_decoded").
const QHash<QString, QString>& not_yet_decoded();

// `head` is the start of the file as text (its first 512 bytes decoded as
// UTF-8, undecodable bytes replaced). Empty text: no format claims it.
QString sniff_format(const QString& file_name, const QString& head);

// A reason when the head is plainly another kind of file, else empty text.
QString not_a_designation_list(const QString& head);

// The first line split at commas, trimmed of blanks then quotes, lower case.
QStringList header_columns(const QString& head);

} // namespace qh::designation::interchange
