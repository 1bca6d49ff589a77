#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One keyboard shortcut of the application. `id` is the persisted English
// key (never translated); `label` and `group` are English and translated
// where shown. Key texts are QKeySequence's portable text.
struct ShortcutDef
{
    QString id;
    QString label;
    QString group;
    QString default_seq; // `default` is a C++ keyword
    QString scope; // "global" or "canvas"
    std::optional<QString> command;
    QStringList fixed_alternates;
    bool is_modifier = false;
};

namespace shortcuts {

inline const QString GLOBAL = QStringLiteral("global");
inline const QString CANVAS = QStringLiteral("canvas");
const QStringList& SCOPES();

// The 41 shortcuts in display order (groups consecutive).
const QList<ShortcutDef>& SHORTCUTS();
const ShortcutDef* by_id(const QString& id);
QStringList all_ids();

// Empty for empty text, else the portable text of the sequence Qt parses.
QString normalize_seq(const QString& text);

} // namespace shortcuts
