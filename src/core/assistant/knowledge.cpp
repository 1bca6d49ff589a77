/*
 * Indexes Markdown files once, in the constructor, then answers keyword searches and
 * whole-document reads by id. The constructor resolves the roots, walks the folders among them and
 * lets add_document() give what it finds an id. search() reads the indexed files again at each
 * call, so edited text shows up while a newly created file does not. get() resolves the path
 * behind an id afresh, checks it against the roots and returns the text or throws.
 */
#include "core/assistant/knowledge.h"

#include "core/runtime/app_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

// The text of a file read as UTF-8; none when it cannot be opened or is not
// UTF-8.
std::optional<QString> read_utf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Matches do not overlap: "aa" occurs twice in "aaaa". The needle must not be empty, or the step
// would be zero and the loop would not end; search() drops empty terms for this.
int count_occurrences(const QString& haystack, const QString& needle)
{
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size()))
        ++count;
    return count;
}

QString drop_md(const QString& name) { return name.endsWith(QLatin1String(".md")) ? name.left(name.size() - 3) : name; }

} // namespace

QJsonObject KnowledgeSnippet::to_json() const
{
    return QJsonObject{{QStringLiteral("doc_id"), doc_id},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("score"), score}};
}

QStringList OnDiskKnowledge::default_roots()
{
    return {app_paths::resource_path({QStringLiteral("docs"), QStringLiteral("superpowers"), QStringLiteral("specs")}),
            app_paths::resource_path({QStringLiteral("docs"), QStringLiteral("user-guide.md")}),
            app_paths::resource_path({QStringLiteral("README.md")}),
            app_paths::resource_path({QStringLiteral("CLAUDE.md")}),
            app_paths::resource_path({QStringLiteral("CONTRIBUTING.md")})};
}

// Negative limits become 0, as a length of -1 would make mid() return the whole rest of a text.
OnDiskKnowledge::OnDiskKnowledge(const QStringList& roots, int max_snippets, int max_snippet_chars)
    : m_max_snippets(std::max(0, max_snippets)), m_max_snippet_chars(std::max(0, max_snippet_chars))
{
    for (const QString& root : roots) {
        // Roots are kept with links resolved because inside_roots() compares them as text with
        // canonical paths. A root that does not exist resolves to an empty string and is left out.
        const QString resolved = QFileInfo(root).canonicalFilePath();
        if (resolved.isEmpty())
            continue;
        m_roots.append(resolved);
    }
    for (const QString& root : std::as_const(m_roots)) {
        const QFileInfo info(root);
        if (info.isFile()) {
            add_document(root);
            continue;
        }
        if (!info.isDir())
            continue;
        QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().endsWith(QLatin1String(".md")))
                add_document(path);
        }
    }
}

QString OnDiskKnowledge::slug(const QString& text)
{
    const QString lower = text.toLower();
    QString out;
    bool pending_dash = false;
    for (const QChar c : lower) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        // A dash is noted here and written before the next kept character, so none starts or ends
        // the id: "User Guide (v2)" gives "user-guide-v2".
        if (!keep) {
            pending_dash = true;
            continue;
        }
        if (pending_dash && !out.isEmpty())
            out += QLatin1Char('-');
        pending_dash = false;
        out += c;
    }
    return out.isEmpty() ? QStringLiteral("doc") : out;
}

bool OnDiskKnowledge::has_id(const QString& id) const
{
    return std::any_of(m_index.begin(), m_index.end(), [&](const auto& entry) { return entry.first == id; });
}

void OnDiskKnowledge::add_document(const QString& path)
{
    const QFileInfo info(path);
    const QString base = drop_md(info.fileName());
    QString id = slug(base);
    // Ids must be unique, as get() finds a document by id alone. The first "setup.md" becomes
    // "setup", a second in a folder "b" becomes "b-setup", a third in another folder "b" becomes
    // "b-setup-2".
    if (has_id(id)) {
        const QString qualified = slug(info.dir().dirName() + QLatin1Char('-') + base);
        id = qualified;
        for (int n = 2; has_id(id); ++n)
            id = qualified + QLatin1Char('-') + QString::number(n);
    }
    m_index.emplace_back(id, path);
}

QStringList OnDiskKnowledge::doc_ids() const
{
    QStringList ids;
    for (const auto& [id, path] : m_index)
        ids.append(id);
    return ids;
}

QList<KnowledgeSnippet> OnDiskKnowledge::search(const QString& query) const
{
    const QStringList terms = query.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (terms.isEmpty())
        return {};
    struct Hit
    {
        int score;
        QString id;
        QString text;
        QString lower;
    };
    std::vector<Hit> hits;
    for (const auto& [id, path] : m_index) {
        const std::optional<QString> text = read_utf8(path);
        if (!text)
            continue;
        const QString lower = text->toLower();
        // A match in the id weighs three times one in the text. For "panel dock", a text with
        // "panel" twice and "dock" once under the id "dock-layout" scores 2 + 1 + 3 = 6.
        int score = 0;
        for (const QString& term : terms)
            score += count_occurrences(lower, term) + 3 * count_occurrences(id, term);
        if (score > 0)
            hits.push_back({score, id, *text, lower});
    }
    // The sort is stable, so documents with equal scores stay in index order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.score > b.score; });
    QList<KnowledgeSnippet> out;
    for (const Hit& hit : hits) {
        if (out.size() >= m_max_snippets)
            break;
        qsizetype first = -1;
        for (const QString& term : terms) {
            const qsizetype at = hit.lower.indexOf(term);
            if (at >= 0 && (first < 0 || at < first))
                first = at;
        }
        // The excerpt starts 40 characters before the earliest match of the terms: a match at 100
        // starts it at 60, one at 25 at 0. When the terms matched in the id alone, it starts at 0
        // too.
        const qsizetype start = std::max<qsizetype>(0, (first < 0 ? 0 : first) - 40);
        out.append({hit.id, hit.id, hit.text.mid(start, m_max_snippet_chars), hit.score});
    }
    return out;
}

bool OnDiskKnowledge::inside_roots(const QString& resolved) const
{
    return std::any_of(m_roots.begin(), m_roots.end(), [&](const QString& root) {
        // The added slash keeps a root "/docs" from accepting "/docs-old/a.md"; the equality
        // covers a root that is a single file.
        return resolved == root || resolved.startsWith(root + QLatin1Char('/'));
    });
}

QString OnDiskKnowledge::get(const QString& doc_id) const
{
    const auto entry = std::find_if(m_index.begin(), m_index.end(),
                                    [&](const auto& candidate) { return candidate.first == doc_id; });
    if (entry == m_index.end())
        throw failure(QStringLiteral("unknown doc id: '%1'").arg(doc_id));
    const QString resolved = QFileInfo(entry->second).canonicalFilePath();
    if (resolved.isEmpty())
        throw failure(QStringLiteral("could not read doc '%1'").arg(doc_id));
    if (!inside_roots(resolved))
        throw failure(QStringLiteral("resolved path escapes sandboxed roots: '%1'").arg(doc_id));
    // Opens the resolved path that was just checked, not the indexed one, which may be a link.
    const std::optional<QString> text = read_utf8(resolved);
    if (!text)
        throw failure(QStringLiteral("could not read doc '%1'").arg(doc_id));
    return *text;
}
