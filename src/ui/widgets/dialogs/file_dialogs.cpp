#include "ui/widgets/dialogs/file_dialogs.h"

#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace file_dialogs {

namespace {

Provider& current()
{
    static auto* provider = new Provider;
    return *provider;
}

QString& last_folder()
{
    static auto* folder = new QString;
    return *folder;
}

std::optional<Answer> ask_qt(QWidget* parent, const Question& q)
{
    QString chosen;
    const QString folder = start_folder();
    const QString filter = q.filters.join(QStringLiteral(";;"));
    // A bare default name is offered inside the start folder.
    const QString name = q.default_name.isEmpty() || QFileInfo(q.default_name).isAbsolute()
        ? q.default_name
        : QDir(folder).filePath(q.default_name);
    const QString path = q.save
        ? QFileDialog::getSaveFileName(parent, q.title, name.isEmpty() ? folder : name, filter, &chosen)
        : QFileDialog::getOpenFileName(parent, q.title, folder, filter, &chosen);
    if (path.isEmpty())
        return std::nullopt;
    return Answer{path, std::max(0, static_cast<int>(q.filters.indexOf(chosen)))};
}

} // namespace

std::optional<Answer> ask(QWidget* parent, const Question& question)
{
    const Provider& p = current();
    std::optional<Answer> answer = p ? p(parent, question) : ask_qt(parent, question);
    if (answer && !answer->path.isEmpty())
        remember(answer->path);
    return answer;
}

QString start_folder()
{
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
