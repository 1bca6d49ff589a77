#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name and the folder of a new case. Create is enabled only for
// a name that makes a new folder in the base folder.
class NewCaseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewCaseDialog(const QString& base_dir, QWidget* parent = nullptr);

    QString case_name() const;
    QString base_dir() const { return m_base_dir; }

    // Why a name cannot be created in `base_dir` (translated), or empty when
    // it can. An empty name is refused with an empty warning.
    struct Verdict
    {
        bool ok = false;
        QString warning;
    };
    static Verdict validate(const QString& name, const QString& base_dir);

    // Test seams: the controls by role.
    QLineEdit* name_field() const { return m_name; }
    QLabel* preview_label() const { return m_preview; }
    QLabel* warning_label() const { return m_warning; }
    QPushButton* create_button() const { return m_create; }
    QPushButton* browse_button() const { return m_browse; }
    void set_base_dir(const QString& folder);

public slots:
    void accept() override;

private:
    void validate();
    void browse_clicked();

    QString m_base_dir;
    QLineEdit* m_name = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_warning = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_create = nullptr;
};
