#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Operations on single parts of an Office Open XML package, bytes in and
// bytes out. The tree operations write back every element and attribute
// under the qualified name it was read with, so prefixes (and the
// markup-compatibility lists that name them) stay valid.
namespace office_parts {

// A part that is not well-formed XML, or declares a document type (entity
// declarations are refused outright rather than expanded).
class OfficeXmlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline const QStringList DROP_PARTS_LIGHT{QStringLiteral("docProps/thumbnail")};
inline const QStringList DROP_PARTS_DEEP{QStringLiteral("word/comments"), QStringLiteral("word/threadedComments"),
                                         QStringLiteral("word/people.xml")};

QByteArray scrub_settings(const QByteArray& xml);
// Empties the Target of every relationship that points at a local file
// (file: URL, drive or UNC path); throws OfficeXmlError on a malformed part.
QByteArray scrub_rels(const QByteArray& xml);
QByteArray drop_content_types(const QByteArray& xml, const QSet<QString>& dropped);
QByteArray drop_dangling_rels(const QByteArray& xml, const QString& base_dir, const QSet<QString>& dropped);
QByteArray accept_revisions(const QByteArray& xml);
QByteArray strip_comments(const QByteArray& xml);

// The folder that owns a relationship part: "word" for
// "word/_rels/document.xml.rels", "" for "_rels/.rels".
QString rels_owner_dir(const QString& rels_name);

// The empty replacements of docProps/core.xml, app.xml and custom.xml.
QByteArray empty_core_properties();
QByteArray empty_app_properties();
QByteArray empty_custom_properties();

} // namespace office_parts
