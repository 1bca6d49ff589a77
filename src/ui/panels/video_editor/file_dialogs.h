#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The editor's file questions go through here, so a test can answer them
// from a script instead of a modal dialog. Until the program's own file
// dialog exists the default is Qt's.
namespace video_editor::file_dialogs {

struct Answer
{
    QString path;
    int filter_index = 0; // which of the offered filters was chosen
};

struct Question
{
    bool save = false;
    QString title;
    QStringList filters;
    QString default_name;
};

using Provider = std::function<std::optional<Answer>(QWidget* parent, const Question& question)>;

std::optional<Answer> ask(QWidget* parent, const Question& question);
// Replaces the dialog (tests); an empty provider restores Qt's.
void set_provider(Provider provider);

} // namespace video_editor::file_dialogs
