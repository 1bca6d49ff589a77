#pragma once
// Journeys answer the program's file questions as a user picking a file would.
#include "ui/widgets/dialogs/file_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>

#include <optional>

// Answers the next file question with `path` and the filter whose text starts with `filter_start`.
struct ScriptedChooser
{
    ScriptedChooser(const QString& path, const QString& filter_start)
    {
        file_dialogs::set_provider(
            [path, filter_start](QWidget*, const file_dialogs::Question& q) -> std::optional<file_dialogs::Answer> {
                for (int i = 0; i < q.filters.size(); ++i)
                    if (q.filters.at(i).startsWith(filter_start))
                        return file_dialogs::Answer{path, i};
                return std::nullopt;
            });
    }
    ~ScriptedChooser() { file_dialogs::set_provider({}); }
};

// Answers the next real file or folder question with `path` as a user does:
// in the program's own picker, the folder typed into its location field and
// the file's row picked (open) or the name typed and Export clicked (save); in
// a system folder or file dialog, the path typed into its name box and Enter.
// A bare name is typed into the picker's name field as it stands.
inline void answer_file_question(const QString& path)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("custom_file_dialog") && modal->isVisible()) {
            auto* location = modal->findChild<QLineEdit*>(QStringLiteral("cfd_path"));
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("cfd_name"));
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("cfd_list"));
            auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cfd_ok"));
            if (!location || !name || !list || !ok)
                return;
            poll->stop();
            poll->deleteLater();
            const QFileInfo info(path);
            if (info.isAbsolute()) {
                location->setFocus();
                location->selectAll();
                QTest::keyClicks(location, info.absolutePath());
                QTest::keyClick(location, Qt::Key_Return);
            }
            if (name->isVisible()) {
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, info.isAbsolute() ? info.fileName() : path);
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
            auto rows = list->findItems(info.fileName(), Qt::MatchExactly);
            // Not a type the first filter lists: the user turns the type box to its last entry.
            if (auto* type = modal->findChild<QComboBox*>(QStringLiteral("cfd_type")); rows.isEmpty() && type) {
                type->setCurrentIndex(type->count() - 1);
                rows = list->findItems(info.fileName(), Qt::MatchExactly);
            }
            if (rows.isEmpty())
                return; // the picker stays open; the journey's wait fails on it
            list->scrollToItem(rows.first());
            const QRect at = list->visualItemRect(rows.first());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
            QTest::mouseClick(ok, Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || !name->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start();
}

// While it lives, a save window is answered with `path` typed into its name
// box and Enter, and the sentence of the message that follows is read and
// the message closed, as a user saving a copy does.
class SaveWindowAnswers
{
public:
    explicit SaveWindowAnswers(const QString& path)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, path] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    name && name->isVisible()) {
                    if (m_opened_in.isEmpty())
                        m_opened_in = dialog->directory().absolutePath();
                    name->setText(path);
                    QTest::keyClick(name, Qt::Key_Return);
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                m_told = box->text();
                box->accept();
            }
        });
        m_poll.start(50);
    }
    // The message's sentence, empty until one came.
    const QString& told() const { return m_told; }
    // The folder the first save window opened in.
    const QString& opened_in() const { return m_opened_in; }
    // Nothing more is answered.
    void stop() { m_poll.stop(); }

private:
    QTimer m_poll;
    QString m_told;
    QString m_opened_in;
};
