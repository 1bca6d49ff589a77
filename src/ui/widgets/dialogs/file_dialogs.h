#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The program's file questions go through here, so a test can answer them
// from a script instead of a modal dialog. The default is the program's
// own picker (CustomFileDialog).
namespace file_dialogs {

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
    // Save: a name that exists is written over only when the user says so.
    // Off for a caller that never writes over one (it takes the next free name).
    bool ask_before_replacing = true;
};

using Provider = std::function<std::optional<Answer>(QWidget* parent, const Question& question)>;

std::optional<Answer> ask(QWidget* parent, const Question& question);
// Where a file dialog opens: the folder of the last file chosen in one,
// else the open case's folder, else the home folder; never the program's
// working folder.
QString start_folder();
// The folder of `chosen_path` becomes the next start folder.
void remember(const QString& chosen_path);
// Replaces the dialog (tests); an empty provider restores the picker.
void set_provider(Provider provider);

} // namespace file_dialogs
