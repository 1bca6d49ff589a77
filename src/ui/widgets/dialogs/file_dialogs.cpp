/*
 * Routes each file question either to an installed provider or to the program's own picker, and
 * remembers the folder of the answer. ask chooses the route, ask_own turns the question into a
 * CustomFileDialog and handles the replace prompt, and start_folder picks where the next dialog
 * opens. The provider and the last folder are shared by the whole process and live in memory.
 */
#include "ui/widgets/dialogs/file_dialogs.h"

#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/widgets/dialogs/custom_file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace file_dialogs {

namespace {

Provider& current()
{
    // Allocated once and not deleted, so it stays usable while other static objects are destroyed
    // at exit. An empty function means the picker is used.
    static auto* provider = new Provider;
    return *provider;
}

QString& last_folder()
{
    static auto* folder = new QString;
    return *folder;
}

std::optional<Answer> ask_own(QWidget* parent, const Question& q)
{
    QList<FileFilter> filters;
    // Text that parse_filter refuses is left out; if nothing remains, the dialog supplies its own
    // "All files" entry.
    for (const QString& text : q.filters)
        if (const auto f = directory_listing::parse_filter(text))
            filters << *f;
    QString folder = start_folder();
    QString name = q.default_name;
    // A default name with a folder opens in that folder.
    if (QFileInfo info(name); !name.isEmpty() && info.isAbsolute()) {
        // "/cases/a/clip.mp4" opens in "/cases/a" with the name "clip.mp4". If that folder is
        // missing, the usual start folder stays, and the name is still cut to its last part.
        if (info.absoluteDir().exists())
            folder = info.absolutePath();
        name = info.fileName();
    }
    CustomFileDialog dialog(q.save ? CustomFileDialog::Mode::Save : CustomFileDialog::Mode::Open, q.title, folder,
                            filters, name, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.selected_path())
        return std::nullopt;
    const QString chosen = *dialog.selected_path();
    // The picker has already closed here, so answering No ends the whole question just as a cancel
    // does.
    if (q.save && q.ask_before_replacing && QFileInfo::exists(chosen)) {
        const QString text = qh::tr("“{name}” already exists. Replace it?")
                                 .replace(QStringLiteral("{name}"), QFileInfo(chosen).fileName());
        if (QMessageBox::question(parent, q.title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes)
            return std::nullopt;
    }
    return Answer{chosen, dialog.current_filter_index()};
}

} // namespace

std::optional<Answer> ask(QWidget* parent, const Question& question)
{
    const Provider& p = current();
    std::optional<Answer> answer = p ? p(parent, question) : ask_own(parent, question);
    // A provider's answer is remembered just like the picker's, while a cancel leaves the last
    // folder as it was.
    if (answer && !answer->path.isEmpty())
        remember(answer->path);
    return answer;
}

QString start_folder()
{
    // Checked on each call, as the folder may have been removed or its drive unplugged since it
    // was remembered.
    if (const QString& last = last_folder(); !last.isEmpty() && QFileInfo(last).isDir())
        return last;
    DatabaseManager* db = context().database_manager;
    if (db && db->has_project()) {
        const QString dir = db->get_project_dir();
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::homePath();
}

void remember(const QString& chosen_path)
{
    if (!chosen_path.isEmpty())
        last_folder() = QFileInfo(chosen_path).absolutePath();
}

void set_provider(Provider provider) { current() = std::move(provider); }

} // namespace file_dialogs
