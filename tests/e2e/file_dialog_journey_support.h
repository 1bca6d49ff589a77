#pragma once
// Journeys answer the program's file questions as a user picking a file would.
#include "ui/widgets/dialogs/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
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

// Answers the next real file or folder dialog with `path`, typed into its
// name box and confirmed with Enter, as a user types a path.
inline void answer_file_question(const QString& path)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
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
