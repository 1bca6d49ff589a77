#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

// The SYNC page: the cloud-storage and case-management services to come,
// as disabled buttons marked "Coming soon". Contacts nothing, stores nothing.
class SyncPage : public QWidget
{
    Q_OBJECT
public:
    explicit SyncPage(QWidget* parent = nullptr);

    QList<QPushButton*> service_buttons() const { return m_buttons; }

private:
    QList<QPushButton*> m_buttons;
};
