/*
 * Writes chart rows as a small XLSX workbook and reads such workbooks back through QuaZip and Qt's
 * XML streams. Reading follows the package links: the root relationships lead to the workbook, its
 * own relationships to the shared strings and the active sheet, and the sheet's first row names
 * the columns. Archive bounds the size of a part, resolve_part keeps paths inside the archive, and
 * Xml refuses document types. Broken input throws InterchangeError. When built without QuaZip,
 * both entry points return nothing and give the reason.
 */
#include "core/engines/designation/chart_xlsx.h"

#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/formula_guard.h"

#include <QBuffer>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#ifdef QH_HAVE_QUAZIP
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#endif

namespace qh::designation::interchange {

namespace {

constexpr int MAX_COLUMNS = 16384; // XFD, the widest sheet a spreadsheet opens
constexpr int MAX_ROWS = 1048576;

// Does not return, so callers go on without a branch of their own after the check that led here.
[[noreturn]] void damaged(const QString& detail)
{
    throw InterchangeError(QStringLiteral("xlsx_malformed"), QStringLiteral("not a readable XLSX workbook: ") + detail);
}

// Letters count from 1 with no zero digit, hence the n - 1 in both places. Index 27 starts as n =
// 28: 27 % 26 gives B, then n = 1 gives A, so the name is "AB".
QString column_name(int index)
{
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// OOXML escapes characters XML cannot hold as _xHHHH_, and a literal _xHHHH_
// by escaping its underscore.
bool is_xml_char(char16_t c)
{
    // Leaves out the carriage return, which an XML reader would turn into a line feed;
    // ooxml_escape then writes it as _x000D_. Surrogates are left out too, because the caller
    // handles valid pairs itself.
    return c == 0x9 || c == 0xA || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE);
}

QString ooxml_escape(const QString& text)
{
    // Anchored, because it is matched against the text from the current underscore onwards and
    // must not find a later one.
    static const QRegularExpression literal(QStringLiteral("^_x[0-9A-Fa-f]{4}_"));
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A valid pair is copied whole. A lone surrogate fails is_xml_char and is escaped like a
        // control character.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (!is_xml_char(c)) {
            out += QStringLiteral("_x%1_").arg(
                QString::number(int(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        } else if (c == u'_' && literal.match(QStringView(text).mid(i)).hasMatch()) {
            // The literal text _x0041_ becomes _x005F_x0041_. Without this step, reading it back
            // would give the letter A.
            out += QStringLiteral("_x005F_");
        } else {
            out += text[i];
        }
    }
    return out;
}

QString ooxml_unescape(const QString& text)
{
    // Most cells hold no escape, so the pattern is not run on them.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between the previous escape and this one. Matches do not overlap, so in
        // _x005F_x0041_ the first escape yields an underscore and the rest, x0041_, stays literal.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

#ifdef QH_HAVE_QUAZIP

// ---- archive access --------------------------------------------------------

class Archive
{
public:
    explicit Archive(const QByteArray& bytes) : m_bytes(bytes), m_buffer(&m_bytes), m_zip(&m_buffer)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            damaged(QStringLiteral("the file is not a ZIP archive"));
        for (const QString& name : m_zip.getFileNameList())
            m_names.insert(name);
    }

    bool has(const QString& name) const { return m_names.contains(name); }

    // Inflates one part in full into memory. A missing or damaged part and one over the limit
    // throw different error codes.
    QByteArray read(const QString& name)
    {
        // Case-sensitive, in line with has(), which looks names up exactly.
        if (!m_zip.setCurrentFile(name, QuaZip::csSensitive))
            damaged(QStringLiteral("missing part ") + name);
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            damaged(QStringLiteral("unreadable part ") + name);
        // Refuses a part that admits to being too large before anything is inflated.
        if (info.uncompressedSize > quint64(XLSX_ENTRY_LIMIT))
            too_large(name);
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            damaged(QStringLiteral("unreadable part ") + name);
        // The header's size may lie; the cap holds for what is inflated.
        QByteArray data;
        char chunk[65536];
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            if (n < 0)
                damaged(QStringLiteral("unreadable part ") + name);
            if (n == 0)
                break;
            // Checked before the append, so data does not grow past the limit.
            if (data.size() + n > XLSX_ENTRY_LIMIT)
                too_large(name);
            data.append(chunk, n);
        }
        file.close();
        // The checksum is compared when the entry is closed after being read to its end, so the
        // error has to be asked for after close().
        if (file.getZipError() != 0)
            damaged(QStringLiteral("damaged part ") + name);
        return data;
    }

private:
    // The message spells out the size as text, so it has to be changed together with
    // XLSX_ENTRY_LIMIT.
    [[noreturn]] static void too_large(const QString& name)
    {
        throw InterchangeError(QStringLiteral("zip_entry_too_large"),
                               QStringLiteral("spreadsheet part is larger than 64 MiB: ") + name);
    }

    // The order of these members matters: m_buffer points at m_bytes and m_zip at m_buffer, and
    // members are initialised in the order they are declared. The copy of the bytes keeps the
    // archive readable after the caller's array is gone.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
    QSet<QString> m_names;
};

[[noreturn]] void unsafe(const QString& target)
{
    throw InterchangeError(QStringLiteral("zip_unsafe_name"),
                           QStringLiteral("spreadsheet part path leaves the workbook: ") + target);
}

// A relationship target resolved against its part's folder; it may never
// climb out of the archive.
QString resolve_part(const QString& base_dir, const QString& target)
{
    QString path = target;
    // Backslashes count as separators, so "..\\" is caught by the same test as "../".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A colon would allow a drive letter or a URL scheme, neither of which names a part.
    if (path.contains(QLatin1Char(':')))
        unsafe(target);
    const bool absolute = path.startsWith(QLatin1Char('/'));
    // A leading slash means the archive root, so the base folder is dropped.
    QStringList parts = absolute ? QStringList() : base_dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            // From "xl", "../a.xml" resolves to "a.xml", while "../../a.xml" finds nothing left to
            // remove and throws.
            if (parts.isEmpty())
                unsafe(target);
            parts.removeLast();
            continue;
        }
        parts.append(piece);
    }
    // A target that is empty or resolves to the root names no part.
    if (parts.isEmpty())
        unsafe(target);
    return parts.join(QLatin1Char('/'));
}

// ---- XML -------------------------------------------------------------------

// Refuses any document type declaration, so no entity is ever expanded.
class Xml
{
public:
    explicit Xml(const QByteArray& data, const QString& part) : m_reader(data), m_part(part)
    {
        // With namespaces on, name() gives the local name, so a file that writes x:row is read
        // like one that writes row.
        m_reader.setNamespaceProcessing(true);
        m_reader.setEntityExpansionLimit(0);
    }

    // Next start element, or false at the end of the document.
    bool next_start()
    {
        // Visits start elements at any depth, in document order. An element whose content was read
        // by children() or text() is already behind the reader.
        while (!m_reader.atEnd()) {
            const auto token = m_reader.readNext();
            check(token);
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        // atEnd() is also true after a parse error, so the error state is looked at once more
        // before the end is taken as real.
        check(QXmlStreamReader::NoToken);
        return false;
    }

    // Tokens up to the end of the current element; `on_start` sees each
    // nested start element.
    template <typename Fn>
    void children(Fn&& on_start)
    {
        // Starts at 1 because the caller has already read the start tag of the current element.
        int depth = 1;
        while (depth > 0 && !m_reader.atEnd()) {
            const auto token = m_reader.readNext();
            check(token);
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                // The callback must return true exactly when it has read up to the element's end
                // tag. That tag will not be seen here, so the level is taken back; a wrong answer
                // would end the loop too late or too early.
                if (on_start())
                    --depth; // the callback consumed the element
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        check(QXmlStreamReader::NoToken);
    }

    // The text of the current element and its descendants, skipping
    // phonetic runs.
    QString text()
    {
        QString out;
        int depth = 1;
        // The depth at which skipping began, or 0 when not skipping. A nested element has a depth
        // of at least 2, so 0 cannot be mistaken for a level.
        int skip_depth = 0;
        while (depth > 0 && !m_reader.atEnd()) {
            const auto token = m_reader.readNext();
            check(token);
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (!skip_depth && m_reader.name() == QLatin1String("rPh"))
                    skip_depth = depth;
            } else if (token == QXmlStreamReader::EndElement) {
                // Compared before depth goes down, because the start tag stored the depth after
                // raising it.
                if (skip_depth == depth)
                    skip_depth = 0;
                --depth;
            } else if (token == QXmlStreamReader::Characters && !skip_depth) {
                out += m_reader.text();
            }
        }
        check(QXmlStreamReader::NoToken);
        return out;
    }

    QStringView name() const { return m_reader.name(); }
    QString attr(const char* name) const { return m_reader.attributes().value(QLatin1String(name)).toString(); }
    // Finds an attribute by namespace, so the prefix a file chose for it does not matter.
    QString attr_ns(const char* ns, const char* name) const
    {
        return m_reader.attributes().value(QLatin1String(ns), QLatin1String(name)).toString();
    }

private:
    // Called after each token read. The document type test comes first, so such a file is reported
    // under its own code and not as malformed.
    void check(QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            throw InterchangeError(
                QStringLiteral("xml_dtd"),
                QStringLiteral("spreadsheet XML declares a document type; entity expansion is refused: ") + m_part);
        if (m_reader.hasError())
            damaged(QStringLiteral("%1: %2").arg(m_part, m_reader.errorString()));
    }

    QXmlStreamReader m_reader;
    QString m_part;
};

const char* REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct Relationship
{
    QString type;
    QString target;
};

// Maps relationship ids to targets. A missing part gives an empty map, since a part need not have
// relationships. External targets are left out because they do not lie in the archive.
QMap<QString, Relationship> relationships(Archive& zip, const QString& rels_part)
{
    QMap<QString, Relationship> out;
    if (!zip.has(rels_part))
        return out;
    Xml xml(zip.read(rels_part), rels_part);
    while (xml.next_start()) {
        if (xml.name() == QLatin1String("Relationship") && xml.attr("TargetMode") != QLatin1String("External"))
            out.insert(xml.attr("Id"), {xml.attr("Type"), xml.attr("Target")});
    }
    return out;
}

QString folder_of(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For a name without a slash, lastIndexOf
// returns -1, so the file name starts at 0 and is the whole name.
QString rels_of(const QString& part)
{
    const QString dir = folder_of(part);
    const QString file = part.mid(part.lastIndexOf(QLatin1Char('/')) + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
        QStringLiteral(".rels");
}

// "B12" -> column 1; -1 when the reference holds no letters.
int column_of(const QString& ref)
{
    qint64 col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // For "AB7", A gives 1 and B gives 1 * 26 + 2 = 28, so the zero-based column is 27.
        col = col * 26 + (u - u'A' + 1);
        // Stops long references before the sum can grow: XFD comes to 16384 and passes, XFE to
        // 16385 and throws.
        if (++letters > 3 || col > MAX_COLUMNS)
            damaged(QStringLiteral("cell reference out of range: ") + ref);
    }
    return letters ? int(col - 1) : -1;
}

// Whole numbers stay integers, so large ones keep their exact digits. Integers beyond 64 bits and
// decimal forms become doubles, and text that is no number comes back trimmed. "12.0" becomes the
// double 12, whose text "12" is still readable as a page number.
QVariant number_value(const QString& raw)
{
    const QString t = raw.trimmed();
    bool ok = false;
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('E'))) {
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    const double d = t.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(t);
}

using SheetRow = QMap<int, QVariant>;

// Collects rows in file order and ignores their row numbers, so a gap in the numbering leaves no
// empty entry. Cells are keyed by column, and a cell without a value has no key.
QList<SheetRow> read_sheet(Archive& zip, const QString& part, const QStringList& shared)
{
    QList<SheetRow> rows;
    Xml xml(zip.read(part), part);
    while (xml.next_start()) {
        if (xml.name() != QLatin1String("row"))
            continue;
        if (rows.size() >= MAX_ROWS)
            damaged(QStringLiteral("too many rows"));
        SheetRow row;
        // A cell without a reference takes the column after the cell before it: following B2 it
        // lands in column 2, counted from zero.
        int next_col = 0;
        xml.children([&] {
            if (xml.name() != QLatin1String("c"))
                return false;
            int col = column_of(xml.attr("r"));
            if (col < 0)
                col = next_col;
            // column_of bounds explicit references; this test also covers columns that were
            // counted up.
            if (col >= MAX_COLUMNS)
                damaged(QStringLiteral("too many columns"));
            next_col = col + 1;
            const QString type = xml.attr("t");
            QString value;
            bool has_value = false;
            // Returning false for other elements, such as a formula, lets the walk pass through
            // them without keeping their text.
            xml.children([&] {
                if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("is")) {
                    value = xml.text();
                    has_value = true;
                    return true;
                }
                return false;
            });
            // The inner walk has already read the cell's end tag, so true is the right answer even
            // though nothing is stored.
            if (!has_value)
                return true;
            QVariant cell;
            // The cell holds a position in the shared list. That text was unescaped when the list
            // was read; doing it again would turn a literal _x0041_ into A.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    damaged(QStringLiteral("shared string index out of range"));
                cell = formula_guard::restore(shared[index]);
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
                cell = formula_guard::restore(ooxml_unescape(value));
            } else if (type == QLatin1String("b")) {
                // Stored as a bool, whose text is "true" or "false"; append_record accepts "true"
                // as an objection flag.
                cell = value.trimmed() == QLatin1String("1");
            } else if (type == QLatin1String("e")) {
                cell = value;
            } else {
                // Cells with no type, or with one not named above, are read as numbers.
                cell = number_value(value);
            }
            row.insert(col, cell);
            return true;
        });
        rows.append(row);
    }
    return rows;
}

// Without such a part the list is empty, and a sheet cell that refers to it then throws.
QStringList read_shared_strings(Archive& zip, const QString& part)
{
    QStringList out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    Xml xml(zip.read(part), part);
    while (xml.next_start()) {
        // Empty strings are appended too, because cells refer to entries by position and a gap
        // would shift the rest.
        if (xml.name() == QLatin1String("si"))
            out.append(ooxml_unescape(xml.text()));
    }
    return out;
}

#endif // QH_HAVE_QUAZIP

} // namespace

bool xlsx_available()
{
#ifdef QH_HAVE_QUAZIP
    return true;
#else
    return false;
#endif
}

// Returns empty bytes on failure and gives the code in reason, which may be null. On entry reason
// is cleared, so text left there by an earlier call cannot be taken for a new failure.
QByteArray encode_chart_xlsx(const QList<ChartRow>& rows, QString* reason)
{
#ifndef QH_HAVE_QUAZIP
    Q_UNUSED(rows);
    if (reason)
        *reason = QStringLiteral("xlsx_unavailable");
    return {};
#else
    if (reason)
        reason->clear();
    const QStringList& columns = chart_columns();

    QByteArray sheet;
    {
        QXmlStreamWriter w(&sheet);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("worksheet"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        w.writeStartElement(QStringLiteral("sheetData"));
        // Strings are stored inside their cells, which is why the package has no shared strings
        // part. The preserve attribute keeps leading and trailing spaces.
        const auto text_cell = [&w](const QString& ref, const QString& text) {
            w.writeStartElement(QStringLiteral("c"));
            w.writeAttribute(QStringLiteral("r"), ref);
            w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            w.writeStartElement(QStringLiteral("is"));
            w.writeStartElement(QStringLiteral("t"));
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(ooxml_escape(text));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        };
        // Row 0 is the header, so the loop runs one past the row count and rows[r - 1] is the
        // data. The first data row is written as sheet row 2.
        for (qsizetype r = 0; r <= rows.size(); ++r) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString ref = column_name(int(c)) + QString::number(r + 1);
                if (r == 0) {
                    text_cell(ref, columns[c]);
                    continue;
                }
                const QVariant v = rows[r - 1].value(columns[c]);
                const auto type = v.typeId();
                // Numbers are written without a type, so a spreadsheet can calculate with them and
                // number_value reads them back. Other values, a missing column included, become
                // text cells.
                if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                    type == QMetaType::ULongLong || type == QMetaType::Double) {
                    w.writeStartElement(QStringLiteral("c"));
                    w.writeAttribute(QStringLiteral("r"), ref);
                    w.writeTextElement(QStringLiteral("v"), v.toString());
                    w.writeEndElement();
                } else {
                    // Neutralised before text_cell escapes it; reading undoes the two steps in
                    // reverse order.
                    text_cell(ref, formula_guard::neutralise(v.toString()));
                }
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
    }

    // Types and part names here have to agree with the parts list below, or a spreadsheet will not
    // accept the package.
    const QByteArray content_types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>";
    const QByteArray root_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    // The r:id of the sheet must equal the Id of the worksheet relationship in workbook_rels.
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Designations\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Targets are relative to the xl folder, where the workbook lies, and not to the archive root.
    const QByteArray workbook_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    // The smallest style set with one font and one cell format. The count attributes have to match
    // the number of entries.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "</styleSheet>";

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) {
        if (reason)
            *reason = QStringLiteral("xlsx_write_failed");
        return {};
    }
    // Holds pointers to the local arrays above, so they must outlive the loop.
    const std::pair<const char*, const QByteArray*> parts[] = {
        {"[Content_Types].xml", &content_types},
        {"_rels/.rels", &root_rels},
        {"xl/workbook.xml", &workbook},
        {"xl/_rels/workbook.xml.rels", &workbook_rels},
        {"xl/styles.xml", &styles},
        {"xl/worksheets/sheet1.xml", &sheet},
    };
    for (const auto& [name, data] : parts) {
        QuaZipNewInfo info(QString::fromLatin1(name));
        // A fixed time keeps the bytes the same for the same chart.
        info.dateTime = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
        QuaZipFile file(&zip);
        // A short write counts as a failure as well, so a truncated part does not pass as a
        // finished file.
        if (!file.open(QIODevice::WriteOnly, info) || file.write(*data) != data->size()) {
            if (reason)
                *reason = QStringLiteral("xlsx_write_failed");
            return {};
        }
        file.close();
    }
    // Closing writes the archive's directory, without which the file cannot be opened. Errors from
    // that step show up just afterwards, so they are checked before out is returned.
    zip.close();
    if (zip.getZipError() != 0) {
        if (reason)
            *reason = QStringLiteral("xlsx_write_failed");
        return {};
    }
    buffer.close();
    return out;
#endif
}

// Uses reason just for a build without XLSX support; a damaged workbook throws, and an empty list
// with an empty reason means there were no data rows.
QList<ChartRow> decode_chart_xlsx(const QByteArray& bytes, QString* reason)
{
#ifndef QH_HAVE_QUAZIP
    Q_UNUSED(bytes);
    if (reason)
        *reason = QStringLiteral("xlsx_unavailable");
    return {};
#else
    if (reason)
        reason->clear();
    Archive zip(bytes);

    // The usual location, used when the root relationships name no workbook.
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relationship& rel : relationships(zip, QStringLiteral("_rels/.rels"))) {
        // Compares the end of the type, so the namespace in front of it does not matter.
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbook = resolve_part(QString(), rel.target);
    }
    if (!zip.has(workbook))
        damaged(QStringLiteral("no workbook part"));

    // Read after the workbook's place is known, since both the relationships part and the base
    // folder for its targets derive from that path.
    const QMap<QString, Relationship> rels = relationships(zip, rels_of(workbook));
    const QString base = folder_of(workbook);
    QString shared_part;
    for (const Relationship& rel : rels) {
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            shared_part = resolve_part(base, rel.target);
    }

    // Kept in workbook order, because activeTab is an index into this order.
    QStringList sheet_ids;
    int active = 0;
    {
        Xml xml(zip.read(workbook), workbook);
        while (xml.next_start()) {
            // A missing or unreadable attribute gives 0, and a negative one is raised to 0.
            if (xml.name() == QLatin1String("workbookView"))
                active = qMax(0, xml.attr("activeTab").toInt());
            else if (xml.name() == QLatin1String("sheet"))
                sheet_ids.append(xml.attr_ns(REL_NS, "id"));
        }
    }
    if (sheet_ids.isEmpty())
        damaged(QStringLiteral("the workbook has no sheet"));
    // An index past the last sheet falls back to the first one.
    if (active >= sheet_ids.size())
        active = 0;
    const auto rel = rels.constFind(sheet_ids[active]);
    // The sheet's id has to be among the relationships that were kept, so a sheet linked to an
    // external target ends here.
    if (rel == rels.constEnd())
        damaged(QStringLiteral("the active sheet has no part"));
    const QString sheet_part = resolve_part(base, rel->target);

    // Read before the sheet, whose string cells are looked up in this list as they are met.
    const QStringList shared = read_shared_strings(zip, shared_part);
    const QList<SheetRow> sheet = read_sheet(zip, sheet_part, shared);

    QList<ChartRow> out;
    if (sheet.isEmpty())
        return out;
    // The first row supplies the names whatever its row number in the file, since read_sheet packs
    // the rows.
    const SheetRow& header = sheet.first();
    for (qsizetype r = 1; r < sheet.size(); ++r) {
        const SheetRow& cells = sheet[r];
        ChartRow row;
        // Rows whose cells all hold empty text, as formatted but unused rows may, are left out, so
        // they do not become empty designations.
        bool any = false;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            if (!it.value().toString().isEmpty())
                any = true;
            const auto name = header.constFind(it.key());
            // A cell under no heading belongs to the empty name.
            row.insert(name == header.constEnd() ? QString() : name.value().toString(), it.value());
        }
        if (any)
            out.append(row);
    }
    return out;
#endif
}

} // namespace qh::designation::interchange
