/*
 * Shows one folder at a time and lets the user move through folders, filter by type and settle on
 * a path. m_folder is the single record of where the dialog stands: set_directory checks a new
 * folder, stores it and calls relist, which rebuilds the rows from that folder and the chosen
 * filter. Clicks and activations in the list feed the name field or set_directory, and both the OK
 * button and an activated file end in try_accept. That method stores the result before closing, so
 * the caller reads selected_path once exec has returned.
 */
#include "ui/widgets/dialogs/custom_file_dialog.h"

#include "core/runtime/translation.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role on column 0 that tells folder rows from file rows. The Type column can't serve
// for this, because its text is translated.
constexpr int IS_FOLDER = Qt::UserRole + 1;

// Makes a relative path absolute against the working folder and tidies it as text, so "/a/b/../c"
// becomes "/a/c". Links are not resolved.
QString absolute_folder(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

CustomFileDialog::CustomFileDialog(Mode mode, const QString& title, const QString& start_folder,
                                   QList<FileFilter> filters, const QString& default_name, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_filters(std::move(filters))
{
    // The type box needs at least one entry, and current_exts needs a filter to read, so an empty
    // list is replaced by one that takes every file.
    if (m_filters.isEmpty())
        m_filters << FileFilter{qh::tr("All files"), {QStringLiteral("*")}};
    setObjectName(QStringLiteral("custom_file_dialog"));
    setWindowTitle(title);
    resize(660, 480);

    auto* layout = new QVBoxLayout(this);
    auto* location = new QHBoxLayout;
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("cfd_up"));
    up->setText(QStringLiteral("↑"));
    up->setFixedWidth(34);
    up->setToolTip(qh::tr("Up one folder"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("cfd_path"));
    auto* go = new QPushButton(qh::tr("Go"), this);
    go->setObjectName(QStringLiteral("cfd_go"));
    location->addWidget(up);
    location->addWidget(m_path, 1);
    location->addWidget(go);
    layout->addLayout(location);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("cfd_list"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({qh::tr("Name"), qh::tr("Type")});
    m_list->setRootIsDecorated(false);
    m_list->setColumnWidth(0, 440);
    layout->addWidget(m_list, 1);

    auto* row = new QHBoxLayout;
    auto* name_label = new QLabel(qh::tr("Name:"), this);
    m_name = new QLineEdit(default_name, this);
    m_name->setObjectName(QStringLiteral("cfd_name"));
    m_name->setPlaceholderText(qh::tr("File name"));
    m_filter_combo = new QComboBox(this);
    m_filter_combo->setObjectName(QStringLiteral("cfd_type"));
    // Entries go in the same order as m_filters, so the combo's index is also the index into that
    // list; current_exts depends on this.
    for (const FileFilter& f : m_filters)
        m_filter_combo->addItem(directory_listing::filter_text(f));
    row->addWidget(name_label);
    row->addWidget(m_name, 1);
    row->addWidget(new QLabel(qh::tr("Type:"), this));
    row->addWidget(m_filter_combo);
    layout->addLayout(row);
    // In Open mode the name field is hidden but still created, because on_current and on_activated
    // write to it in both modes.
    name_label->setVisible(mode == Mode::Save);
    m_name->setVisible(mode == Mode::Save);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(mode == Mode::Save ? qh::tr("Export") : qh::tr("Import"), this);
    ok->setObjectName(QStringLiteral("cfd_ok"));
    auto* cancel = new QPushButton(qh::tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cfd_cancel"));
    // Return belongs to the field or row that has focus (entering a folder,
    // activating a row), never to a default button.
    for (QPushButton* b : {go, ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(up, &QToolButton::clicked, this, &CustomFileDialog::go_up);
    connect(go, &QPushButton::clicked, this, [this] { set_directory(m_path->text()); });
    connect(m_path, &QLineEdit::returnPressed, this, [this] { set_directory(m_path->text()); });
    // Connected after the combo is filled: the first addItem moves the index from -1 to 0, which
    // would otherwise run relist while m_folder is still empty.
    connect(m_filter_combo, &QComboBox::currentIndexChanged, this, &CustomFileDialog::relist);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { on_current(current); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { on_activated(item); });
    connect(ok, &QPushButton::clicked, this, &CustomFileDialog::try_accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The first folder is set directly and not through set_directory, which falls back to m_folder
    // on a bad path and has nothing to fall back to yet. An empty or vanished start folder gives
    // the home folder.
    const bool usable = !start_folder.isEmpty() && QFileInfo(start_folder).isDir();
    m_folder = absolute_folder(usable ? start_folder : QDir::homePath());
    m_path->setText(m_folder);
    relist();
}

std::optional<QString> CustomFileDialog::selected_path() const { return m_selected; }

// A combo with no current entry reports -1; the clamp keeps the result usable as an index.
int CustomFileDialog::current_filter_index() const { return std::max(0, m_filter_combo->currentIndex()); }

QStringList CustomFileDialog::current_exts() const { return m_filters.value(current_filter_index()).extensions; }

// On failure the location box goes back to the folder still listed, and the rows stay as they are,
// so box and list agree either way. The return value tells whether the folder was accepted.
bool CustomFileDialog::set_directory(const QString& text)
{
    QString path = text.trimmed();
    // Only "~" itself and "~/..." are expanded: "~/Videos" becomes the home path plus "/Videos". A
    // name such as "~old" is taken literally.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        m_path->setText(m_folder);
        return false;
    }
    m_folder = absolute_folder(path);
    m_path->setText(m_folder);
    relist();
    return true;
}

void CustomFileDialog::go_up()
{
    QDir dir(m_folder);
    // cdUp returns false at the root, and then nothing changes.
    if (dir.cdUp())
        set_directory(dir.absolutePath());
}

// Rebuilds all rows, folders before files. It reads m_folder and the current filter, so both must
// be set before the call.
void CustomFileDialog::relist()
{
    m_list->clear();
    const DirectoryListing listing = directory_listing::list_directory(m_folder, current_exts());
    for (const QString& folder : listing.folders) {
        auto* item = new QTreeWidgetItem(m_list, {folder, qh::tr("Folder")});
        item->setData(0, IS_FOLDER, true);
    }
    for (const QString& file : listing.files) {
        auto* item = new QTreeWidgetItem(m_list, {file, directory_listing::type_text(file)});
        item->setData(0, IS_FOLDER, false);
    }
}

void CustomFileDialog::on_current(QTreeWidgetItem* item)
{
    // The current item can be null, for instance when no row is current. Passing over a folder
    // leaves the name alone, so a name typed for saving survives browsing.
    if (item && !item->data(0, IS_FOLDER).toBool())
        m_name->setText(item->text(0));
}

void CustomFileDialog::on_activated(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A folder is entered, never returned as the result; the row holds a bare name, so it is
    // joined to m_folder first.
    if (item->data(0, IS_FOLDER).toBool()) {
        set_directory(QDir(m_folder).filePath(item->text(0)));
        return;
    }
    m_name->setText(item->text(0));
    try_accept();
}

void CustomFileDialog::try_accept()
{
    QString path;
    if (m_mode == Mode::Save) {
        QString name = m_name->text().trimmed();
        if (name.isEmpty())
            return;
        // A name without an extension gets the first real one of the chosen filter: "clip" with
        // .mp4 and .avi becomes "clip.mp4". "clip.mov" stays as typed, and a filter holding just
        // "*" adds nothing.
        if (directory_listing::extension_of(name).isEmpty())
            for (const QString& ext : current_exts())
                if (ext != QLatin1String("*")) {
                    name += ext;
                    break;
                }
        path = QDir(m_folder).filePath(name);
    } else {
        // Open mode takes the path from the current row, not from the hidden name field. With no
        // row or a folder row the dialog simply stays open.
        const QTreeWidgetItem* item = m_list->currentItem();
        if (!item || item->data(0, IS_FOLDER).toBool())
            return;
        path = QDir(m_folder).filePath(item->text(0));
    }
    // Set before accept, since the caller looks at it as soon as exec returns. After a cancel it
    // is still empty.
    m_selected = path;
    accept();
}
