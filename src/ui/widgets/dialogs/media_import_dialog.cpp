/*
 * Collects a video path and a transcript path in two editable rows and returns whichever were
 * filled. Each row's Browse button goes through browse to file_dialogs::ask, and a chosen path
 * lands in the row's text field. The fields are the only store: video_path and transcript_path
 * read them on demand, for the OK check and again when get_media builds its result.
 */
#include "ui/widgets/dialogs/media_import_dialog.h"

#include "core/case/file_format_registry.h"
#include "core/runtime/translation.h"
#include "ui/widgets/dialogs/directory_listing.h"
#include "ui/widgets/dialogs/file_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A field left blank or holding just spaces counts as not given, so callers never receive an empty
// path.
std::optional<QString> trimmed_or_none(const QLineEdit* field)
{
    const QString text = field->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

MediaImportDialog::MediaImportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("media_import_dialog"));
    setWindowTitle(qh::tr("Import video / transcript"));
    resize(520, 160);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Builds one row and returns its field for the caller to keep. It captures by reference, which
    // works because it runs only inside this constructor.
    const auto add_row = [&](int row, const QString& label, const QString& name, bool video) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setPlaceholderText(qh::tr("(none)"));
        auto* button = new QPushButton(qh::tr("Browse…"), this);
        button->setObjectName(name + QStringLiteral("_browse"));
        button->setAutoDefault(false);
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(button, row, 2);
        // The click handler outlives add_row, so it copies the field pointer and the flag;
        // references to those locals would dangle by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, field, video] { browse(field, video); });
        return field;
    };
    m_video = add_row(0, qh::tr("Video:"), QStringLiteral("mid_video"), true);
    m_transcript = add_row(1, qh::tr("Transcript:"), QStringLiteral("mid_transcript"), false);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* hint = new QLabel(qh::tr("Fill either or both — a video alone, a transcript alone, or paired."), this);
    hint->setStyleSheet(QStringLiteral("color: #a0a4a8;"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(qh::tr("OK"), this);
    ok->setObjectName(QStringLiteral("mid_ok"));
    auto* cancel = new QPushButton(qh::tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("mid_cancel"));
    // Buttons in a QDialog are auto-default unless told otherwise. With this off for all of them,
    // Return in a path field neither closes the window nor opens a file dialog.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // With both fields blank OK does nothing and the window stays open, so an accepted dialog
    // carries at least one path.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (video_path() || transcript_path())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

MediaImportDialog::Choice MediaImportDialog::get_media(QWidget* parent)
{
    MediaImportDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The paths are copied out while the dialog still exists, as the fields are destroyed with it
    // on return.
    return {dialog.video_path(), dialog.transcript_path()};
}

std::optional<QString> MediaImportDialog::video_path() const { return trimmed_or_none(m_video); }

std::optional<QString> MediaImportDialog::transcript_path() const { return trimmed_or_none(m_transcript); }

void MediaImportDialog::browse(QLineEdit* field, bool video)
{
    // The braces fill Question by position: save, title, filters, default name. Reordering that
    // struct's members would change the meaning here. ask_before_replacing keeps its default,
    // which matters only when saving.
    const auto answer = file_dialogs::ask(
        this,
        {false, video ? qh::tr("Choose a video") : qh::tr("Choose a transcript"),
         directory_listing::import_filters(video ? FormatKind::VIDEO : FormatKind::TRANSCRIPT), QString()});
    // A cancelled choice keeps whatever the field already held, including a path typed by hand.
    if (answer && !answer->path.isEmpty())
        field->setText(answer->path);
}
