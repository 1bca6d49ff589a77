#pragma once

#include "ui/preferences/preference_page.h"

#include <QHash>
#include <QPointer>
#include <QString>

class KeybindingRegistry;
class QKeySequenceEdit;
class QLabel;
class QPushButton;

// "Keyboard": every shortcut of the catalogue with its key, rebound, reset
// one by one or all at once, each change stored at once. Shortcuts that share
// a key are marked, never refused: the user decides which to change.
class KeyboardPage : public PreferencePage
{
    Q_OBJECT

public:
    explicit KeyboardPage(KeybindingRegistry* registry, QWidget* parent = nullptr);

    void restore_defaults();

    struct Row
    {
        QLabel* label = nullptr;
        QKeySequenceEdit* editor = nullptr;
        QLabel* warning = nullptr;
        QPushButton* reset = nullptr;
    };
    // The row of a shortcut id; empty when the catalogue has none.
    Row row(const QString& id) const { return m_rows.value(id); }
    QPushButton* restore_button = nullptr;

private:
    void commit(const QString& id);
    void reset_row(const QString& id);
    void show_sequence(const QString& id);
    void mark_duplicates();
    void save();

    QPointer<KeybindingRegistry> m_registry;
    QHash<QString, Row> m_rows;
    QStringList m_order;
};
