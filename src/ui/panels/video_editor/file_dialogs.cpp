/*
 * Answers a file question through an installed provider, or through Qt's dialogs when none is set.
 */
#include "ui/panels/video_editor/file_dialogs.h"

#include <QFileDialog>

namespace video_editor::file_dialogs {

namespace {

Provider& current()
{
    // Built on first use and never destroyed, so it outlives other static objects at exit.
    static auto* provider = new Provider;
    return *provider;
}

std::optional<Answer> ask_qt(QWidget* parent, const Question& q)
{
    QString chosen;
    const QString filter = q.filters.join(QStringLiteral(";;"));
    const QString path = q.save ? QFileDialog::getSaveFileName(parent, q.title, q.default_name, filter, &chosen)
                                : QFileDialog::getOpenFileName(parent, q.title, QString(), filter, &chosen);
    // A cancelled dialog returns an empty path.
    if (path.isEmpty())
        return std::nullopt;
    // A filter that is not in the list gives -1, which becomes 0.
    return Answer{path, std::max(0, static_cast<int>(q.filters.indexOf(chosen)))};
}

} // namespace

std::optional<Answer> ask(QWidget* parent, const Question& question)
{
    const Provider& p = current();
    return p ? p(parent, question) : ask_qt(parent, question);
}

void set_provider(Provider provider) { current() = std::move(provider); }

} // namespace video_editor::file_dialogs
