/*
 * Decides whether SVG text is accepted for drawing and names the reason when it is not. One pass
 * of an XML reader looks for entities, outside references and excessive size while it records the
 * elements in a flat list, from which the number of drawn elements is then counted with use
 * references expanded. If the text as given does not read as SVG, the pass is repeated on the svg
 * element cut out of it. Callers must go on with the bytes in the result, since these can be
 * shorter than the input.
 */
#include "core/services/import/svg_check.h"

#include "core/runtime/translation.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <vector>

namespace svg_check {

namespace {

// Only fragment references ("#id") and inline pixels may be followed. An
// inline SVG would be drawn by the pixel decoder, unchecked.
bool is_internal_reference(QStringView value)
{
    // An empty value points at nothing and passes like a fragment.
    const QStringView v = value.trimmed();
    if (v.isEmpty() || v.startsWith(QLatin1Char('#')))
        return true;
    if (!v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const qsizetype comma = v.indexOf(QLatin1Char(','));
    // The media type lies between "data:" (5 characters) and the comma: in
    // "data:image/png;base64,AAAA" the comma is at 21, so 16 characters, "image/png;base64", are
    // taken. Without a comma the length is -1 and the rest of the value is searched.
    const QStringView mime = v.mid(5, comma < 0 ? -1 : comma - 5);
    return !mime.contains(QLatin1String("svg"), Qt::CaseInsensitive) &&
        !mime.contains(QLatin1String("xml"), Qt::CaseInsensitive);
}

// Every url(...) target inside a style or presentation value is a fragment.
bool style_is_internal(const QString& text)
{
    // An import can name its target as a bare string without url(), which the pattern below would
    // not match.
    if (text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return false;
    // The captured target stops at a quote or closing bracket: url('#g1') gives "#g1" and passes,
    // url(a.png) gives "a.png" and is refused.
    static const QRegularExpression url(QStringLiteral("url\\s*\\(\\s*['\"]?([^'\")]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = url.globalMatch(text); it.hasNext();)
        if (!is_internal_reference(it.next().capturedView(1)))
            return false;
    return true;
}

// One element of the parsed tree. Nodes refer to each other by index into the list, which stays
// valid while the vector grows.
struct Node
{
    std::vector<int> children;
    QString use_target; // the id a <use> draws
};

// Elements drawn by `n` with its <use> targets expanded, saturating above
// MAX_DRAWN; -1 for a reference loop.
class DrawCount
{
public:
    DrawCount(const std::vector<Node>& nodes, const QHash<QString, int>& ids) : m_nodes(nodes), m_ids(ids)
    {
        // Memo values: -2 is not visited, -3 is being counted, and zero or more is a finished
        // count.
        m_memo.assign(nodes.size(), -2);
    }

    // Counts the element itself, its children and its use target. A root holding a group of two
    // shapes plus two uses of that group gives 1 + 3 + 4 + 4 = 12, because each use counts itself
    // and the group's 3. The memo lets a shared target be counted once and added many times, so
    // nested uses do not multiply the work.
    qint64 of(int n, int depth = 0)
    {
        if (m_memo[n] >= 0)
            return m_memo[n];
        // Meeting a node that is still being counted means it contains itself through a reference.
        // The depth bound limits the recursion, which use references can take deeper than the
        // element nesting.
        if (m_memo[n] == -3 || depth > MAX_DEPTH * 4)
            return -1;
        m_memo[n] = -3;
        qint64 total = 1;
        const auto add = [&](int other) {
            const qint64 c = of(other, depth + 1);
            if (c < 0)
                return false;
            // Capping just above the limit keeps the sum from overflowing while it still compares
            // as too many.
            total = std::min(total + c, MAX_DRAWN + 1);
            return true;
        };
        for (int child : m_nodes[n].children)
            if (!add(child))
                return -1;
        // A target id that no element carries adds nothing and is not an error.
        if (!m_nodes[n].use_target.isEmpty())
            if (const auto it = m_ids.constFind(m_nodes[n].use_target); it != m_ids.constEnd() && !add(*it))
                return -1;
        m_memo[n] = total;
        return total;
    }

private:
    const std::vector<Node>& m_nodes;
    const QHash<QString, int>& m_ids;
    std::vector<qint64> m_memo;
};

// Reads the text once and returns at the first problem met. The open vector is the stack of
// unclosed elements, its last entry being the parent of the next one.
Problem inspect(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    std::vector<Node> nodes;
    QHash<QString, int> ids;
    std::vector<int> open;
    bool in_style = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY")))
                return Problem::Entities;
            break;
        case QXmlStreamReader::EntityReference:
            return Problem::Entities;
        case QXmlStreamReader::ProcessingInstruction:
            if (reader.processingInstructionTarget().compare(QLatin1String("xml-stylesheet"), Qt::CaseInsensitive) == 0)
                return Problem::ExternalReference;
            break;
        case QXmlStreamReader::StartElement: {
            // An empty list means this is the root element, and only svg is accepted there.
            if (nodes.empty() && reader.name() != QLatin1String("svg"))
                return Problem::NotSvg;
            // Tested before the element is added, so the list never exceeds MAX_ELEMENTS and the
            // stack never exceeds MAX_DEPTH.
            if (int(nodes.size()) >= MAX_ELEMENTS || int(open.size()) >= MAX_DEPTH)
                return Problem::TooComplex;
            Node node;
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                const QStringView name = a.name();
                const QString value = a.value().toString();
                // The name comes without its namespace prefix, so xlink:href is handled here as
                // well.
                if (name == QLatin1String("href")) {
                    if (!is_internal_reference(value))
                        return Problem::ExternalReference;
                    if (reader.name() == QLatin1String("use") && value.trimmed().startsWith(QLatin1Char('#')))
                        node.use_target = value.trimmed().mid(1);
                } else if (!style_is_internal(value)) {
                    return Problem::ExternalReference;
                }
                if (name == QLatin1String("id"))
                    ids.insert(value, int(nodes.size()));
            }
            const int index = int(nodes.size());
            if (!open.empty())
                nodes[open.back()].children.push_back(index);
            nodes.push_back(std::move(node));
            open.push_back(index);
            in_style = reader.name() == QLatin1String("style");
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            in_style = false;
            break;
        case QXmlStreamReader::Characters:
            if (in_style && !style_is_internal(reader.text().toString()))
                return Problem::ExternalReference;
            break;
        default:
            break;
        }
    }
    // The loop also ends at malformed XML, so reaching this point does not yet mean the text was
    // read to its end.
    if (reader.hasError() || nodes.empty())
        return Problem::NotSvg;
    // Counting waits for the whole tree because a use may name an element that appears later in
    // the text.
    DrawCount count(nodes, ids);
    const qint64 drawn = count.of(0);
    if (drawn < 0 || drawn > MAX_DRAWN)
        return Problem::TooComplex;
    return Problem::None;
}

} // namespace

Result check(const QByteArray& data)
{
    if (data.size() > MAX_BYTES)
        return {Problem::TooLarge, {}};
    const Problem as_given = inspect(data);
    // Only NotSvg earns a second try; the other refusals are final. Bytes are returned only when
    // nothing was found.
    if (as_given != Problem::NotSvg)
        return {as_given, as_given == Problem::None ? data : QByteArray()};
    // Junk around one <svg> element: keep the element.
    const qsizetype start = data.indexOf("<svg");
    const qsizetype end = start < 0 ? -1 : data.lastIndexOf("</svg>");
    if (start < 0 || end < start)
        return {Problem::NotSvg, {}};
    // The 6 is the length of the closing tag, which belongs to the element. With two junk
    // characters in front of an empty svg element, start is 2 and end is 7, so 11 characters are
    // kept.
    const QByteArray trimmed = data.mid(start, end + 6 - start);
    // The cut text goes through the full inspection again, since the first pass may have stopped
    // at the junk before reaching the element.
    const Problem problem = inspect(trimmed);
    return {problem, problem == Problem::None ? trimmed : QByteArray()};
}

// Turns a problem into a translated sentence for the user; None gives an empty string.
QString refusal_text(Problem problem, const QString& name)
{
    const QVariantMap args{{QStringLiteral("name"), name}};
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::TooLarge:
        return qh::tr("The SVG picture {name} is too large: over 4 MB", args);
    case Problem::NotSvg:
        return qh::tr("The SVG picture {name} could not be read", args);
    case Problem::ExternalReference:
        return qh::tr("The SVG picture {name} refers to files or addresses outside it and was not placed", args);
    case Problem::Entities:
        return qh::tr("The SVG picture {name} declares XML entities and was not placed", args);
    case Problem::TooComplex:
        return qh::tr("The SVG picture {name} is too complex to draw", args);
    }
    return {};
}

} // namespace svg_check
