/*
 * Offers a list of cases filtered by a search box and sends the chosen path out through
 * case_selected, whether it comes from a double click, the action button or the file dialog.
 * populate keeps the cases in m_items, and filter rebuilds the visible rows from them, so
 * narrowing the search loses nothing. With filing options on, the page also holds dropped files:
 * m_held is the real list, and the rows in m_held_list are only a view of it, built when the
 * disclosure is first opened. Changes to m_held go through refresh, which marks the rows as not
 * built and folds the section away once nothing is held.
 */
#include "ui/panels/start_screen/case_list_page.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/path_tools.h"
#include "ui/widgets/start_screen/start_screen_builders.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace start_screen {

namespace {
Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.case_list_page"));
}

// Default Options mean no filing section and no back button, so m_disclosure, m_held_box,
// m_held_list and m_back stay null and m_boxes stays empty. Code that uses their getters has to
// allow for null.
CaseListPage::CaseListPage(const QString& icon_key, const QString& title, QWidget* parent)
    : CaseListPage(icon_key, title, Options{}, parent)
{
}

CaseListPage::CaseListPage(const QString& icon_key, const QString& title, const Options& options, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->setSpacing(0);
    layout->addWidget(new PanelHeader(icon_key, title, this));
    layout->addSpacing(16);

    auto* search_row = new QHBoxLayout();
    search_row->setSpacing(6);
    m_search = styled_input(qh::tr("Search Cases..."), this);
    // The program's folder glyph: a symbol character needs a font that may
    // not be installed.
    m_browse = new QPushButton(this);
    m_browse->setIcon(get_tool_icon(QStringLiteral("svg_icon_Load"), {}, {}, QStringLiteral("ICON_ONLY")));
    m_browse->setIconSize(QSize(18, 18));
    m_browse->setFixedSize(34, 34);
    m_browse->setCursor(Qt::PointingHandCursor);
    m_browse->setToolTip(qh::tr("Browse for a .qhproj file"));
    start_screen::set_sheet(m_browse,
                            QStringLiteral(
                                "QPushButton { background: #2d2d30; color: #757575; border: 1px solid #4a4a4e;"
                                " border-radius: 4px; font-size: 14px; }"
                                "QPushButton:hover { color: #d0d0d0; border: 1px solid #0078d7; }"));
    search_row->addWidget(m_search, 1);
    search_row->addWidget(m_browse);
    layout->addLayout(search_row);
    layout->addSpacing(8);

    m_list = new QListWidget(this);
    start_screen::set_sheet(m_list, case_list_style());
    m_list->setAlternatingRowColors(false);
    // The stretch of 1 gives the spare height of the page to this list; the other rows keep their
    // own height.
    layout->addWidget(m_list, 1);
    layout->addSpacing(10);

    // What is created here exists only with this option. refresh tests m_boxes and update_caption
    // tests m_disclosure to find out whether it does, so the widgets and the boxes have to be
    // created together.
    if (options.filing_options) {
        // Created without text, since update_caption writes the caption with the count, and hidden
        // until refresh finds a held file.
        m_disclosure = disclosure_btn(QString(), this);
        m_disclosure->hide();
        layout->addWidget(m_disclosure, 0, Qt::AlignLeft);
        m_held_box = new QWidget(this);
        auto* box_layout = new QVBoxLayout(m_held_box);
        box_layout->setContentsMargins(0, 4, 0, 4);
        m_held_list = new QListWidget(m_held_box);
        m_held_list->setMaximumHeight(140);
        start_screen::set_sheet(m_held_list,
                                QStringLiteral("QListWidget { background: #222224; border: none; outline: none;"
                                               " color: #d0d0d0; font-size: 11px; }"
                                               "QListWidget::item { padding: 2px 4px; }"));
        box_layout->addWidget(m_held_list);
        m_held_box->hide();
        layout->addWidget(m_held_box);
        layout->addSpacing(8);
        struct Box
        {
            const char* key;
            QString text;
            bool checked;
        };
        // The key is what filing_options reports and is not translated, so its readers do not
        // depend on the language of the label. The last value is the state the box starts in.
        const Box boxes[] = {
            {"auto_sort", qh::tr("Automatic Sort Files (not placed in scrap bin)"), true},
            {"copy_linked", qh::tr("Copy all linked files into Case Folder"), true},
            {"ocr", qh::tr("Automatic OCR Text Recognition"), false},
        };
        for (const Box& b : boxes) {
            QCheckBox* box = setup_check_box(b.text, b.checked, this);
            m_boxes.insert(QString::fromLatin1(b.key), box);
            layout->addWidget(box);
        }
        // value() gives a null pointer for a key that is not in the hash, so this string must stay
        // equal to the one in the table above.
        m_boxes.value(QStringLiteral("ocr"))
            ->setToolTip(qh::tr("Text recognition runs when the OCR engine is available."));
        layout->addSpacing(12);
        // toggled fires for setChecked in code as well as for clicks, which is why refresh blocks
        // signals when it closes the section.
        connect(m_disclosure, &QPushButton::toggled, this, &CaseListPage::on_disclosure);
    }

    auto* actions = new QHBoxLayout();
    m_action = accent_btn(options.action_label.isEmpty() ? qh::tr("Open Selected") : options.action_label, this);
    actions->addWidget(m_action);
    actions->addStretch(1);
    if (options.back_button) {
        m_back = grey_btn(qh::tr("Back / Cancel"), this);
        actions->addWidget(m_back);
        connect(m_back, &QPushButton::clicked, this, &CaseListPage::cancelled);
    }
    layout->addLayout(actions);

    // textChanged also fires when the text is set from code, so a search filled in by a caller
    // filters the list too.
    connect(m_search, &QLineEdit::textChanged, this, &CaseListPage::filter);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QString path = item ? item->data(Qt::UserRole).toString() : QString();
        if (!path.isEmpty())
            emit case_selected(path);
    });
    open_rows_on_return(m_list);
    connect(m_action, &QPushButton::clicked, this, &CaseListPage::emit_selected);
    connect(m_browse, &QPushButton::clicked, this, &CaseListPage::browse_file);
}

void CaseListPage::populate(const RecentCases& items)
{
    // Stored before filtering because filter reads m_items. A search text already typed stays in
    // force, so new cases that do not match it are kept but not shown.
    m_items = items;
    filter();
}

// Builds the list anew on each change. An empty search keeps every case; otherwise the text must
// occur in the name or the path, in any letter case: "smith" finds a case stored under
// /work/Smith/ even if its name lacks the word. Clearing the list also drops the selection.
void CaseListPage::filter()
{
    const QString needle = m_search->text();
    m_list->clear();
    for (const RecentCase& c : m_items) {
        if (!needle.isEmpty() && !c.name.contains(needle, Qt::CaseInsensitive) &&
            !c.path.contains(needle, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, c.path);
        // The list does not take an item's height from the widget set on it, so the hint has to
        // give it.
        item->setSizeHint(QSize(0, ROW_H));
        m_list->setItemWidget(item, make_case_row(c, m_list));
    }
}

// Does nothing without a selection, so the action button can stay enabled over an empty list.
void CaseListPage::emit_selected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString path = selected.first()->data(Qt::UserRole).toString();
    if (!path.isEmpty())
        emit case_selected(path);
}

void CaseListPage::browse_file()
{
    // The second filter lets the user pick a file with another suffix, and the path goes out
    // unchecked. Cancelling gives an empty string, which is not reported.
    const QString file = QFileDialog::getOpenFileName(this, qh::tr("Open Case File"), QDir::homePath(),
                                                      qh::tr("QuillHarbor Cases (*.qhproj);;All Files (*)"));
    if (!file.isEmpty())
        emit case_selected(file);
}

// Replaces the held files instead of adding to them. Empty paths are dropped first, the rest are
// expanded and then deduplicated, so a file that comes out of the expansion twice is held once.
void CaseListPage::set_pending_paths(const QStringList& paths)
{
    QStringList given;
    for (const QString& p : paths) {
        if (!p.isEmpty())
            given.append(p);
    }
    QStringList expanded;
    try {
        expanded = intake::expand_paths(given);
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("CaseListPage: could not expand drop — %1").arg(redact_text(QString::fromUtf8(e.what()))));
        // If the expansion fails, the paths are held just as they were dropped, so the user's
        // files are not lost.
        expanded = given;
    }
    m_held = dedupe_paths(expanded);
    refresh();
}

// Hands the held files over and forgets them: the swap leaves m_held empty, refresh then hides the
// section, and a second call returns an empty list.
QStringList CaseListPage::take_pending_paths()
{
    QStringList out;
    out.swap(m_held);
    refresh();
    return out;
}

QVariantMap CaseListPage::filing_options() const
{
    QVariantMap out;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        out.insert(it.key(), it.value()->isChecked());
    return out;
}

void CaseListPage::update_caption()
{
    if (!m_disclosure)
        return;
    // The arrow follows the checked state, so this must run after that state changes. With three
    // files held and the section closed, the count is 3 and the arrow is ▸.
    m_disclosure->setText(qh::trn("Files to Merge (%n) ", nullptr, static_cast<int>(m_held.size())) +
                          (m_disclosure->isChecked() ? QStringLiteral("▾") : QStringLiteral("▸")));
}

void CaseListPage::refresh()
{
    // Without filing options the widgets used below are null, though m_held can still be filled
    // and taken.
    if (m_boxes.isEmpty())
        return;
    m_rows_built = false;
    update_caption();
    m_disclosure->setVisible(!m_held.isEmpty());
    if (m_held.isEmpty()) {
        {
            // Unchecking would otherwise emit toggled and run on_disclosure; the folding is done
            // directly below instead.
            const QSignalBlocker block(m_disclosure);
            m_disclosure->setChecked(false);
        }
        // Needed a second time: the first caption was written while the button may still have been
        // checked, and the blocked signal did not update it.
        update_caption();
        m_held_box->hide();
        m_held_list->clear();
    }
}

void CaseListPage::on_disclosure(bool open)
{
    // Rows are built on the first opening after a change; closing and opening again reuses them.
    if (open && !m_rows_built)
        build_rows();
    m_held_box->setVisible(open);
    update_caption();
}

void CaseListPage::build_rows()
{
    m_held_list->clear();
    // Caps the widgets, not the data: with 250 files held, 100 get a row, a last line counts the
    // other 150, and m_held keeps them all.
    const qsizetype shown = std::min<qsizetype>(m_held.size(), MERGE_ROW_CAP);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString path = m_held.at(i);
        auto* item = new QListWidgetItem(m_held_list);
        // remove_pending finds the row to delete by this path.
        item->setData(Qt::UserRole, path);
        item->setSizeHint(QSize(0, HELD_ROW_H));
        auto* row = new QWidget(m_held_list);
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(4, 0, 2, 0);
        row_layout->setSpacing(6);
        auto* name = new QLabel(QFileInfo(path).fileName(), row);
        name->setToolTip(path);
        start_screen::set_sheet(name, QStringLiteral("color: #d0d0d0; font-size: 11px; background: transparent;"));
        auto* remove = new QPushButton(QStringLiteral("✕"), row);
        remove->setObjectName(QStringLiteral("remove_held_file"));
        remove->setFixedSize(18, 18);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(qh::tr("Remove this file from the merge"));
        start_screen::set_sheet(remove,
                                QStringLiteral("QPushButton { color: #757575; border: none; background: transparent; }"
                                               "QPushButton:hover { color: #e06c6c; }"));
        // Queued: the row holding this button goes with the item.
        connect(
            remove, &QPushButton::clicked, this, [this, path] { remove_pending(path); }, Qt::QueuedConnection);
        row_layout->addWidget(name);
        row_layout->addStretch(1);
        row_layout->addWidget(remove);
        m_held_list->setItemWidget(item, row);
    }
    if (m_held.size() > shown) {
        auto* more = new QListWidgetItem(
            qh::trn("…and %n more file(s)", nullptr, static_cast<int>(m_held.size() - shown)), m_held_list);
        // Without flags the line cannot be selected; it carries no path and has no remove button.
        more->setFlags(Qt::NoItemFlags);
    }
    m_rows_built = true;
}

void CaseListPage::remove_pending(const QString& path)
{
    // Zero means the path is no longer held, as when a second queued click arrives for the same
    // file; nothing is changed then.
    if (m_held.removeAll(path) == 0)
        return;
    // Read before refresh, which resets the flag.
    const bool was_built = m_rows_built;
    refresh();
    if (!was_built || m_held.isEmpty())
        return;
    // Sets the flag back so that the next opening keeps the existing rows; only the one row is
    // taken out below.
    m_rows_built = true;
    for (int i = 0; i < m_held_list->count(); ++i) {
        QListWidgetItem* item = m_held_list->item(i);
        if (item->data(Qt::UserRole).toString() == path) {
            // takeItem passes ownership to the caller, so the item must be deleted here.
            delete m_held_list->takeItem(i);
            break;
        }
    }
}

} // namespace start_screen
