/*
 * Edits single package parts, mostly by turning the bytes into a tree of Node, changing the
 * children and writing the tree out again. The revision and comment passes walk the whole tree,
 * while the relationship and content type passes look only at the root's direct children. Settings
 * are the exception: they are edited as text by pattern and never parsed. The parsing operations
 * throw OfficeXmlError before giving any output, so a caller gets either a complete part or an
 * exception. Names are compared without their prefix, since a document may bind any prefix to a
 * namespace.
 */
#include "core/engines/file_tools/office_parts.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <vector>

namespace office_parts {

namespace {

// One item of the tree, owning its children by value. std::vector may be declared while Node is
// still incomplete, which makes this nesting possible. Which strings are filled depends on kind:
// text has no name, and only elements have attributes and children.
struct Node
{
    enum class Kind { Element, Text, Comment, Instruction };
    Kind kind = Kind::Element;
    QString name; // qualified, as written
    QList<QPair<QString, QString>> attributes;
    QString text;
    std::vector<Node> children;

    // Without a colon indexOf gives -1, so mid(0) returns the whole name: "w:ins" and "ins" both
    // give "ins".
    QString local_name() const { return name.mid(name.indexOf(QLatin1Char(':')) + 1); }
    QString attribute(const QString& local) const
    {
        for (const auto& a : attributes) {
            if (a.first.mid(a.first.indexOf(QLatin1Char(':')) + 1) == local)
                return a.first;
        }
        return {};
    }
    // The first attribute with this local name wins. A missing one gives a null string, which
    // compares unequal to any non-empty text, so callers need no separate test for presence.
    QString value(const QString& local) const
    {
        for (const auto& a : attributes) {
            if (a.first.mid(a.first.indexOf(QLatin1Char(':')) + 1) == local)
                return a.second;
        }
        return {};
    }
    bool has(const QString& local) const { return !attribute(local).isNull(); }
};

constexpr int MAX_DEPTH = 256;

// Builds the tree with an explicit stack of open elements. An element joins its parent only once
// its end tag is read, so no pointer into a growing vector is ever kept. Comments, instructions
// and white space outside the root are not kept.
Node parse(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    // With namespace processing off, prefixes are plain parts of names and come back exactly as
    // written.
    reader.setNamespaceProcessing(false);
    std::vector<Node> stack;
    Node root;
    bool have_root = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.readNext();
        switch (t) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw OfficeXmlError("XML part declares a document type");
        case QXmlStreamReader::StartElement: {
            // At most 256 elements can be open at once, and the next one throws. The limit also
            // bounds the recursion in write, accept_in and strip_in, which descend one call per
            // level.
            if (stack.size() >= MAX_DEPTH)
                throw OfficeXmlError("XML part nested too deeply");
            Node n;
            n.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                n.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            // Namespace declarations are attributes here, written back as read.
            for (const QXmlStreamNamespaceDeclaration& d : reader.namespaceDeclarations()) {
                const QString key = d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                         : QStringLiteral("xmlns:") + d.prefix().toString();
                n.attributes.append({key, d.namespaceUri().toString()});
            }
            stack.push_back(std::move(n));
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The reader reports an end tag only after its matching start tag, so the stack is not
            // empty here.
            Node done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(done);
                have_root = true;
            } else {
                stack.back().children.push_back(std::move(done));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.empty()) {
                // White space between elements is kept as text nodes too. CDATA also arrives as
                // Characters, so it is written back as ordinary escaped text.
                Node n;
                n.kind = Node::Kind::Text;
                n.text = reader.text().toString();
                stack.back().children.push_back(std::move(n));
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (!stack.empty()) {
                Node n;
                n.kind = t == QXmlStreamReader::Comment ? Node::Kind::Comment : Node::Kind::Instruction;
                n.name = reader.processingInstructionTarget().toString();
                n.text = t == QXmlStreamReader::Comment ? reader.text().toString()
                                                        : reader.processingInstructionData().toString();
                stack.back().children.push_back(std::move(n));
            }
            break;
        default:
            break;
        }
    }
    // atEnd is also true after an error, so the loop ends the same way for good and broken input
    // and the error must be checked here. Without this test a truncated part could pass as a
    // shorter one.
    if (reader.hasError() || !have_root)
        throw OfficeXmlError("malformed XML part: " + reader.errorString().toStdString());
    return root;
}

// Escapes text so that reading it again gives the same characters. A parser turns a raw carriage
// return into a line feed everywhere, and raw tabs and line feeds into spaces inside attributes,
// so these are written as character references where they would be lost.
QString escape(const QString& s, bool attribute)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends a node and its subtree to out in document order. Comments and instructions go out
// unescaped because XML has no escapes inside them.
void write(const Node& n, QString& out)
{
    switch (n.kind) {
    case Node::Kind::Text:
        out += escape(n.text, false);
        return;
    case Node::Kind::Comment:
        out += QLatin1String("<!--") + n.text + QLatin1String("-->");
        return;
    case Node::Kind::Instruction:
        out += QLatin1String("<?") + n.name + QLatin1Char(' ') + n.text + QLatin1String("?>");
        return;
    case Node::Kind::Element:
        break;
    }
    out += QLatin1Char('<') + n.name;
    for (const auto& a : n.attributes)
        out += QLatin1Char(' ') + a.first + QLatin1String("=\"") + escape(a.second, true) + QLatin1Char('"');
    // An element without children takes the short form, so "<w:p></w:p>" comes back as "<w:p/>",
    // which means the same in XML.
    if (n.children.empty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    for (const Node& c : n.children)
        write(c, out);
    out += QLatin1String("</") + n.name + QLatin1Char('>');
}

QByteArray serialise(const Node& root)
{
    // The declaration read from the input is not kept in the tree. This fixed one matches the
    // UTF-8 bytes produced below, whatever encoding the part came in.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    write(root, out);
    return out.toUtf8();
}

QString decode_lossy(const QByteArray& bytes)
{
    // Bad bytes are dropped, not replaced.
    QString s = QString::fromUtf8(bytes);
    // Invalid bytes decode to U+FFFD, so removing that character removes them; a U+FFFD that was
    // really in the text goes too.
    s.remove(QChar::ReplacementCharacter);
    return s;
}

// Turns a relationship target into a package path without a leading slash, the form the dropped
// sets use. From "word", "../customXml/item1.xml" gives "customXml/item1.xml", while "/word/a.xml"
// ignores base_dir and gives "word/a.xml".
QString resolve_target(const QString& base_dir, const QString& target)
{
    QStringList parts;
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1)
        : base_dir.isEmpty()                                   ? target
                                                               : base_dir + QLatin1Char('/') + target;
    for (const QString& seg : joined.split(QLatin1Char('/'))) {
        if (seg.isEmpty() || seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            // A ".." above the package root is ignored, so the result never climbs out of it.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(seg);
    }
    return parts.join(QLatin1Char('/'));
}

// A target on the author's own machine or network: a file: URL, a drive
// path (either slash, or drive-relative), or a UNC share.
bool is_local_path(const QString& target)
{
    const QString t = target.trimmed();
    if (t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return true;
    // No scheme is one letter long, so "X:" is always a drive.
    if (t.size() >= 2 && t.at(0).unicode() < 128 && t.at(0).isLetter() && t.at(1) == QLatin1Char(':'))
        return true;
    // A single leading slash does not count, as it marks a path from the package root.
    return t.startsWith(QLatin1String("\\\\")) || t.startsWith(QLatin1String("//"));
}

// Rebuilds the child list as if every tracked change had been accepted. Insertions and move
// destinations are replaced by their content, deletions and move sources vanish with theirs, and
// the rest is kept and searched further down.
void accept_in(Node& n)
{
    std::vector<Node> kept;
    for (Node& c : n.children) {
        if (c.kind != Node::Kind::Element) {
            kept.push_back(std::move(c));
            continue;
        }
        const QString local = c.local_name();
        if (local == QLatin1String("ins") || local == QLatin1String("moveTo")) {
            // The wrapper's content is cleaned before it is lifted out, so a deletion nested in an
            // insertion disappears as well. An empty insertion marker leaves nothing behind.
            accept_in(c);
            for (Node& g : c.children)
                kept.push_back(std::move(g));
        } else if (local == QLatin1String("del") || local == QLatin1String("moveFrom") ||
                   local == QLatin1String("moveFromRangeStart") || local == QLatin1String("moveFromRangeEnd") ||
                   local == QLatin1String("moveToRangeStart") || local == QLatin1String("moveToRangeEnd") ||
                   local.endsWith(QLatin1String("Change"))) {
            // Elements ending in "Change", such as rPrChange, hold the formatting from before a
            // change, so dropping them leaves the current formatting in place.
            continue;
        } else {
            accept_in(c);
            kept.push_back(std::move(c));
        }
    }
    n.children = std::move(kept);
}

// Removes the anchors that tie text to comments, at any depth. The text between a range start and
// end is a sibling of those markers, so it stays, as does the run around a reference.
void strip_in(Node& n)
{
    std::vector<Node> kept;
    for (Node& c : n.children) {
        if (c.kind == Node::Kind::Element) {
            const QString local = c.local_name();
            if (local == QLatin1String("commentRangeStart") || local == QLatin1String("commentRangeEnd") ||
                local == QLatin1String("commentReference"))
                continue;
            strip_in(c);
        }
        kept.push_back(std::move(c));
    }
    n.children = std::move(kept);
}

} // namespace

// Because the text is not parsed, malformed settings do not throw here. The patterns match the
// literal prefix "w:" only.
QByteArray scrub_settings(const QByteArray& xml)
{
    QString s = decode_lossy(xml);
    static const QRegularExpression block(QStringLiteral("<w:rsids>.*?</w:rsids>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // [^>] keeps a match inside one tag, so the opening "<w:rsids>" cannot pair with the "/>" of a
    // later element.
    static const QRegularExpression single(QStringLiteral("<w:rsid[^>]*?/>"));
    s.remove(block);
    s.remove(single);
    return s.toUtf8();
}

QByteArray scrub_rels(const QByteArray& xml)
{
    // Parsed rather than matched as text, so quoting, spacing and entity
    // escapes in the attribute cannot hide a path from the scrub.
    Node root = parse(xml);
    for (Node& c : root.children) {
        if (c.kind != Node::Kind::Element || c.local_name() != QLatin1String("Relationship"))
            continue;
        // Only the value is emptied. The Relationship and its Id stay, so references to that Id
        // elsewhere still find an entry.
        for (auto& a : c.attributes) {
            if (a.first.mid(a.first.indexOf(QLatin1Char(':')) + 1) == QLatin1String("Target") &&
                is_local_path(a.second))
                a.second.clear();
        }
    }
    return serialise(root);
}

QByteArray drop_content_types(const QByteArray& xml, const QSet<QString>& dropped)
{
    Node root = parse(xml);
    std::vector<Node> kept;
    for (Node& c : root.children) {
        if (c.kind == Node::Kind::Element && c.local_name() == QLatin1String("Override")) {
            const QString part = c.value(QStringLiteral("PartName"));
            // PartName starts with a slash and the dropped names do not: "/word/comments.xml" is
            // looked up as "word/comments.xml". Default entries, which go by extension, are left
            // alone.
            if (part.startsWith(QLatin1Char('/')) && dropped.contains(part.mid(1)))
                continue;
        }
        kept.push_back(std::move(c));
    }
    root.children = std::move(kept);
    return serialise(root);
}

QByteArray drop_dangling_rels(const QByteArray& xml, const QString& base_dir, const QSet<QString>& dropped)
{
    Node root = parse(xml);
    std::vector<Node> kept;
    for (Node& c : root.children) {
        // External targets are not parts of the package, so they are never resolved or dropped. A
        // missing TargetMode counts as internal. With base_dir "word", the target "comments.xml"
        // is looked up as "word/comments.xml".
        if (c.kind == Node::Kind::Element && c.local_name() == QLatin1String("Relationship") &&
            c.value(QStringLiteral("TargetMode")) != QLatin1String("External") &&
            dropped.contains(resolve_target(base_dir, c.value(QStringLiteral("Target")))))
            continue;
        kept.push_back(std::move(c));
    }
    root.children = std::move(kept);
    return serialise(root);
}

QByteArray accept_revisions(const QByteArray& xml)
{
    Node root = parse(xml);
    // The walk tests children only, so the root element itself is always kept.
    accept_in(root);
    return serialise(root);
}

QByteArray strip_comments(const QByteArray& xml)
{
    Node root = parse(xml);
    strip_in(root);
    return serialise(root);
}

QString rels_owner_dir(const QString& rels_name)
{
    QStringList parts = rels_name.split(QLatin1Char('/'));
    // split returns at least one piece even for an empty name, so this removal always has
    // something to take; the second one needs its check.
    parts.removeLast(); // the part itself
    if (!parts.isEmpty())
        parts.removeLast(); // its _rels folder
    return parts.join(QLatin1Char('/'));
}

// The root has no child elements, so the part remains well-formed but carries no property. The two
// functions below do the same for their parts.
QByteArray empty_core_properties()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
}

QByteArray empty_app_properties()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"/>");
}

QByteArray empty_custom_properties()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"/>");
}

} // namespace office_parts
