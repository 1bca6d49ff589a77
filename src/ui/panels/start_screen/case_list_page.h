#pragma once

#include "ui/panels/start_screen/recent_case.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace start_screen {

// Pick a case from the recent list (filtered by a search) or browse for a
// project file. The merge instance also holds dropped files, lists them for
// removal and offers filing options. Reports only the chosen path.
class CaseListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MERGE_ROW_CAP = 100;
    static constexpr int ROW_H = 36;
    static constexpr int HELD_ROW_H = 24;

    struct Options
    {
        QString action_label; // empty: "Open Selected"
        bool filing_options = false;
        bool back_button = false;
    };

    // `title` and the action label are shown as given (translated by the caller).
    CaseListPage(const QString& icon_key, const QString& title, const Options& options, QWidget* parent = nullptr);
    CaseListPage(const QString& icon_key, const QString& title, QWidget* parent = nullptr);

    void populate(const RecentCases& items);
    RecentCases items() const { return m_items; }

    void set_pending_paths(const QStringList& paths);
    QStringList pending_paths() const { return m_held; }
    QStringList take_pending_paths();
    void remove_pending(const QString& path);
    // auto_sort, copy_linked, ocr; empty without filing options.
    QVariantMap filing_options() const;

    QLineEdit* search_edit() const { return m_search; }
    QListWidget* case_list() const { return m_list; }
    QListWidget* held_list() const { return m_held_list; }
    QPushButton* action_button() const { return m_action; }
    QPushButton* browse_button() const { return m_browse; }
    QPushButton* back_button() const { return m_back; }
    QPushButton* disclosure() const { return m_disclosure; }
    QWidget* held_box() const { return m_held_box; }
    bool rows_built() const { return m_rows_built; }

signals:
    void case_selected(const QString& path);
    void cancelled();

private:
    void filter();
    void refresh();
    void update_caption();
    void on_disclosure(bool open);
    void build_rows();
    void emit_selected();
    void browse_file();

    RecentCases m_items;
    QStringList m_held;
    QHash<QString, QCheckBox*> m_boxes;
    bool m_rows_built = false;
    QLineEdit* m_search = nullptr;
    QPushButton* m_browse = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_disclosure = nullptr;
    QWidget* m_held_box = nullptr;
    QListWidget* m_held_list = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_back = nullptr;
};

} // namespace start_screen
