#pragma once

#include "ui/preferences/page_spec.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QKeyEvent;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The Preferences window: groups and pages in a tree on the left, the page
// widgets in a stack on the right. It holds no settings: each page stores
// its own values as they change, so Cancel reverts nothing and both buttons
// only hide the window; OK first has every page store what it keeps until then.
class AppPreferenceSettings : public QDialog
{
    Q_OBJECT

public:
    explicit AppPreferenceSettings(QList<PageSpec> pages = default_pages(), QWidget* parent = nullptr,
                                   const QString& initial_page_id = QString::fromLatin1(DEFAULT_PAGE_ID));

    QTreeWidget* tree() const { return m_tree; }
    QStackedWidget* stack() const { return m_stack; }
    // The tree row of a page id, or null.
    QTreeWidgetItem* row_of(const QString& id) const { return m_rows.value(id); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_row(QTreeWidgetItem* row);
    void apply_theme();
    void watch_fields(PreferencePage* page);

    QList<PageSpec> m_pages;
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHash<QString, QTreeWidgetItem*> m_rows;
    QList<PreferencePage*> m_built; // in catalogue order; owned by the stack
    // Enter in a text field: the field commits first, then the key reaches
    // the window; a refused value keeps the window open to show why.
    bool m_enter_in_field = false;
    bool m_field_refused = false;
};
