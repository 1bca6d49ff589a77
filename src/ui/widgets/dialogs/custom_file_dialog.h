#pragma once

#include "ui/widgets/dialogs/directory_listing.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The program's own file picker: an editable location, a Name and Type
// listing of one folder and a type box, so the user can always change the
// folder and always sees what kind of file is picked.
class CustomFileDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Open, Save };

    CustomFileDialog(Mode mode, const QString& title, const QString& start_folder, QList<FileFilter> filters,
                     const QString& default_name = {}, QWidget* parent = nullptr);

    std::optional<QString> selected_path() const;
    // The extensions of the filter chosen in the type box (readable after close).
    QStringList current_exts() const;
    int current_filter_index() const;
    QString current_folder() const { return m_folder; }

    bool set_directory(const QString& text);
    void go_up();

private:
    void relist();
    void on_activated(QTreeWidgetItem* item);
    void on_current(QTreeWidgetItem* item);
    void try_accept();

    Mode m_mode;
    QList<FileFilter> m_filters;
    QString m_folder;
    std::optional<QString> m_selected;
    QLineEdit* m_path = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_filter_combo = nullptr;
};
