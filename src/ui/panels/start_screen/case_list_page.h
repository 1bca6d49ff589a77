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
    RecentCases items() const { return _items; }

    void set_pending_paths(const QStringList& paths);
    QStringList pending_paths() const { return _held; }
    QStringList take_pending_paths();
    void remove_pending(const QString& path);
    // auto_sort, copy_linked, ocr; empty without filing options.
    QVariantMap filing_options() const;
    bool has_filing_options() const { return !_boxes.isEmpty(); }

    QLineEdit* search_edit() const { return _search; }
    QListWidget* case_list() const { return _list; }
    QListWidget* held_list() const { return _held_list; }
    QPushButton* action_button() const { return _action; }
    QPushButton* browse_button() const { return _browse; }
    QPushButton* back_button() const { return _back; }
    QPushButton* disclosure() const { return _disclosure; }
    QWidget* held_box() const { return _held_box; }
    QCheckBox* filing_box(const QString& key) const { return _boxes.value(key); }
    bool rows_built() const { return _rows_built; }

signals:
    void case_selected(const QString& path);
    void cancelled();

private:
    void _filter();
    void _refresh();
    void _update_caption();
    void _on_disclosure(bool open);
    void _build_rows();
    void _emit_selected();
    void _browse_file();

    RecentCases _items;
    QStringList _held;
    QHash<QString, QCheckBox*> _boxes;
    bool _rows_built = false;
    QLineEdit* _search = nullptr;
    QPushButton* _browse = nullptr;
    QListWidget* _list = nullptr;
    QPushButton* _disclosure = nullptr;
    QWidget* _held_box = nullptr;
    QListWidget* _held_list = nullptr;
    QPushButton* _action = nullptr;
    QPushButton* _back = nullptr;
};

} // namespace start_screen
