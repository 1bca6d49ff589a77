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
    QString base_dir() const { return _base_dir; }

    // Why a name cannot be created in `base_dir` (translated), or empty when
    // it can. An empty name is refused with an empty warning.
    struct Verdict
    {
        bool ok = false;
        QString warning;
    };
    static Verdict validate(const QString& name, const QString& base_dir);

    // Test seams: the controls by role.
    QLineEdit* name_field() const { return _name; }
    QLabel* preview_label() const { return _preview; }
    QLabel* warning_label() const { return _warning; }
    QPushButton* create_button() const { return _create; }
    QPushButton* browse_button() const { return _browse; }
    void set_base_dir(const QString& folder);

public slots:
    void accept() override;

private:
    void _validate();
    void _browse_clicked();

    QString _base_dir;
    QLineEdit* _name = nullptr;
    QLabel* _preview = nullptr;
    QLabel* _warning = nullptr;
    QPushButton* _browse = nullptr;
    QPushButton* _create = nullptr;
};
