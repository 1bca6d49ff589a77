#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Rename actions: each turns a file's stem into a new stem. Positions and
// lengths count code points, not UTF-16 units.
namespace file_tools {

// An action that cannot run (a date format the platform refuses).
class RenameActionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class RenameAction
{
public:
    virtual ~RenameAction() = default;
    virtual QString apply(const QString& stem, int index, int total) const;
    bool case_sensitive = true;
};

using RenameActions = std::vector<std::shared_ptr<RenameAction>>;

class ReplaceAction : public RenameAction
{
public:
    ReplaceAction(QString find, QString replace, bool sensitive = true);
    QString apply(const QString& stem, int index, int total) const override;
    QString find_text;
    QString replace_text;
};

class InsertAction : public RenameAction
{
public:
    InsertAction(QString insert, int at = 0) : text(std::move(insert)), position(at) {}
    QString apply(const QString& stem, int index, int total) const override;
    QString text;
    int position = 0;
};

class DeleteAction : public RenameAction
{
public:
    DeleteAction(int from = 0, int length = 0) : start(from), count(length) {}
    QString apply(const QString& stem, int index, int total) const override;
    int start = 0;
    int count = 0;
};

class NumberingAction : public RenameAction
{
public:
    QString apply(const QString& stem, int index, int total) const override;
    int start = 1;
    int increment = 1;
    int padding = 4;
    QString separator = QStringLiteral("_");
    QString position = QStringLiteral("suffix"); // "prefix", "suffix" or "at"
    int at_index = 0;
    int break_every = 0;
};

class CaseAction : public RenameAction
{
public:
    explicit CaseAction(QString which = QStringLiteral("lower")) : mode(std::move(which)) {}
    QString apply(const QString& stem, int index, int total) const override;
    QString mode;
};

class DateAction : public RenameAction
{
public:
    explicit DateAction(QString pattern = QStringLiteral("%Y-%m-%d"), QString where = QStringLiteral("suffix"),
                        QString joiner = QStringLiteral("_"));
    QString apply(const QString& stem, int index, int total) const override;
    QString format;
    QString position;
    QString separator;
};

class StripAction : public RenameAction
{
public:
    explicit StripAction(std::optional<QString> set = std::nullopt) : chars(std::move(set)) {}
    QString apply(const QString& stem, int index, int total) const override;
    std::optional<QString> chars;
};

// Title case: a character after a cased letter goes lower, any other title.
QString title_case(const QString& text);

} // namespace file_tools
