#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One search hit: `doc_id`, `title` (the same id), `text` (the excerpt) and
// `score`.
struct KnowledgeSnippet
{
    QString doc_id;
    QString title;
    QString text;
    int score = 0;

    QJsonObject to_json() const;
};

// What the assistant tools look documents up in. Callers never name a path:
// documents are reached only through the ids a search returns.
class KnowledgeProvider
{
public:
    virtual ~KnowledgeProvider() = default;
    // Best first; empty for a query without terms.
    virtual QList<KnowledgeSnippet> search(const QString& query) const = 0;
    // The whole text of a document; throws std::runtime_error for an unknown
    // id, a document outside the roots or one that cannot be read.
    virtual QString get(const QString& doc_id) const = 0;
};

// Markdown files under fixed roots (folders walked whole, or single files),
// indexed once at construction. A document is opened only when its resolved
// location still lies inside a root, so a link placed in a root folder cannot
// lead outside it.
class OnDiskKnowledge : public KnowledgeProvider
{
public:
    static constexpr int DEFAULT_MAX_SNIPPETS = 5;
    static constexpr int DEFAULT_MAX_SNIPPET_CHARS = 800;

    // The program's own documentation under its resource root.
    static QStringList default_roots();

    explicit OnDiskKnowledge(const QStringList& roots = default_roots(), int max_snippets = DEFAULT_MAX_SNIPPETS,
                             int max_snippet_chars = DEFAULT_MAX_SNIPPET_CHARS);

    QList<KnowledgeSnippet> search(const QString& query) const override;
    QString get(const QString& doc_id) const override;

    // The ids in the order the documents were found.
    QStringList doc_ids() const;
    const QStringList& roots() const { return m_roots; }

    // The id a file name gives: lower case, runs of other characters than
    // a-z and 0-9 as one "-", trimmed; "doc" when nothing is left.
    static QString slug(const QString& text);

private:
    void add_document(const QString& path);
    bool has_id(const QString& id) const;
    bool inside_roots(const QString& resolved) const;

    QStringList m_roots;
    int m_max_snippets;
    int m_max_snippet_chars;
    std::vector<std::pair<QString, QString>> m_index; // id, path as found
};
