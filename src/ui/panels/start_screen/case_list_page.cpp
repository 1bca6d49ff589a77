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
    _search = styled_input(qh::tr("Search Cases..."), this);
    // The program's folder glyph: a symbol character needs a font that may
    // not be installed.
    _browse = new QPushButton(this);
    _browse->setIcon(get_tool_icon(QStringLiteral("svg_icon_Load"), {}, {}, QStringLiteral("ICON_ONLY")));
    _browse->setIconSize(QSize(18, 18));
    _browse->setFixedSize(34, 34);
    _browse->setCursor(Qt::PointingHandCursor);
    _browse->setToolTip(qh::tr("Browse for a .qhproj file"));
    _browse->setStyleSheet(
        QStringLiteral("QPushButton { background: #2d2d30; color: #757575; border: 1px solid #4a4a4e;"
                       " border-radius: 4px; font-size: 14px; }"
                       "QPushButton:hover { color: #d0d0d0; border: 1px solid #0078d7; }"));
    search_row->addWidget(_search, 1);
    search_row->addWidget(_browse);
    layout->addLayout(search_row);
    layout->addSpacing(8);

    _list = new QListWidget(this);
    _list->setStyleSheet(case_list_style());
    _list->setAlternatingRowColors(false);
    layout->addWidget(_list, 1);
    layout->addSpacing(10);

    if (options.filing_options) {
        _disclosure = disclosure_btn(QString(), this);
        _disclosure->hide();
        layout->addWidget(_disclosure, 0, Qt::AlignLeft);
        _held_box = new QWidget(this);
        auto* box_layout = new QVBoxLayout(_held_box);
        box_layout->setContentsMargins(0, 4, 0, 4);
        _held_list = new QListWidget(_held_box);
        _held_list->setMaximumHeight(140);
        _held_list->setStyleSheet(QStringLiteral("QListWidget { background: #222224; border: none; outline: none;"
                                                 " color: #d0d0d0; font-size: 11px; }"
                                                 "QListWidget::item { padding: 2px 4px; }"));
        box_layout->addWidget(_held_list);
        _held_box->hide();
        layout->addWidget(_held_box);
        layout->addSpacing(8);
        struct Box
        {
            const char* key;
            QString text;
            bool checked;
        };
        const Box boxes[] = {
            {"auto_sort", qh::tr("Automatic Sort Files (not placed in scrap bin)"), true},
            {"copy_linked", qh::tr("Copy all linked files into Case Folder"), true},
            {"ocr", qh::tr("Automatic OCR Text Recognition"), false},
        };
        for (const Box& b : boxes) {
            QCheckBox* box = setup_check_box(b.text, b.checked, this);
            _boxes.insert(QString::fromLatin1(b.key), box);
            layout->addWidget(box);
        }
        _boxes.value(QStringLiteral("ocr"))
            ->setToolTip(qh::tr("Text recognition runs when the OCR engine is available."));
        layout->addSpacing(12);
        connect(_disclosure, &QPushButton::toggled, this, &CaseListPage::_on_disclosure);
    }

    auto* actions = new QHBoxLayout();
    _action = accent_btn(options.action_label.isEmpty() ? qh::tr("Open Selected") : options.action_label, this);
    actions->addWidget(_action);
    actions->addStretch(1);
    if (options.back_button) {
        _back = grey_btn(qh::tr("Back / Cancel"), this);
        actions->addWidget(_back);
        connect(_back, &QPushButton::clicked, this, &CaseListPage::cancelled);
    }
    layout->addLayout(actions);

    connect(_search, &QLineEdit::textChanged, this, &CaseListPage::_filter);
    connect(_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QString path = item ? item->data(Qt::UserRole).toString() : QString();
        if (!path.isEmpty())
            emit case_selected(path);
    });
    connect(_action, &QPushButton::clicked, this, &CaseListPage::_emit_selected);
    connect(_browse, &QPushButton::clicked, this, &CaseListPage::_browse_file);
}

void CaseListPage::populate(const RecentCases& items)
{
    _items = items;
    _filter();
}

void CaseListPage::_filter()
{
    const QString needle = _search->text();
    _list->clear();
    for (const RecentCase& c : _items) {
        if (!needle.isEmpty() && !c.name.contains(needle, Qt::CaseInsensitive) &&
            !c.path.contains(needle, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(_list);
        item->setData(Qt::UserRole, c.path);
        item->setSizeHint(QSize(0, ROW_H));
        _list->setItemWidget(item, make_case_row(c, _list));
    }
}

void CaseListPage::_emit_selected()
{
    const QList<QListWidgetItem*> selected = _list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString path = selected.first()->data(Qt::UserRole).toString();
    if (!path.isEmpty())
        emit case_selected(path);
}

void CaseListPage::_browse_file()
{
    const QString file = QFileDialog::getOpenFileName(this, qh::tr("Open Case File"), QDir::homePath(),
                                                      qh::tr("QuillHarbor Cases (*.qhproj);;All Files (*)"));
    if (!file.isEmpty())
        emit case_selected(file);
}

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
        expanded = given;
    }
    _held = dedupe_paths(expanded);
    _refresh();
}

QStringList CaseListPage::take_pending_paths()
{
    QStringList out;
    out.swap(_held);
    _refresh();
    return out;
}

QVariantMap CaseListPage::filing_options() const
{
    QVariantMap out;
    for (auto it = _boxes.cbegin(); it != _boxes.cend(); ++it)
        out.insert(it.key(), it.value()->isChecked());
    return out;
}

void CaseListPage::_update_caption()
{
    if (!_disclosure)
        return;
    _disclosure->setText(qh::trn("Files to Merge (%n) ", nullptr, static_cast<int>(_held.size())) +
                         (_disclosure->isChecked() ? QStringLiteral("▾") : QStringLiteral("▸")));
}

void CaseListPage::_refresh()
{
    if (_boxes.isEmpty())
        return;
    _rows_built = false;
    _update_caption();
    _disclosure->setVisible(!_held.isEmpty());
    if (_held.isEmpty()) {
        {
            const QSignalBlocker block(_disclosure);
            _disclosure->setChecked(false);
        }
        _update_caption();
        _held_box->hide();
        _held_list->clear();
    }
}

void CaseListPage::_on_disclosure(bool open)
{
    if (open && !_rows_built)
        _build_rows();
    _held_box->setVisible(open);
    _update_caption();
}

void CaseListPage::_build_rows()
{
    _held_list->clear();
    const qsizetype shown = std::min<qsizetype>(_held.size(), MERGE_ROW_CAP);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString path = _held.at(i);
        auto* item = new QListWidgetItem(_held_list);
        item->setData(Qt::UserRole, path);
        item->setSizeHint(QSize(0, HELD_ROW_H));
        auto* row = new QWidget(_held_list);
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(4, 0, 2, 0);
        row_layout->setSpacing(6);
        auto* name = new QLabel(QFileInfo(path).fileName(), row);
        name->setToolTip(path);
        name->setStyleSheet(QStringLiteral("color: #d0d0d0; font-size: 11px; background: transparent;"));
        auto* remove = new QPushButton(QStringLiteral("✕"), row);
        remove->setObjectName(QStringLiteral("remove_held_file"));
        remove->setFixedSize(18, 18);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(qh::tr("Remove this file from the merge"));
        remove->setStyleSheet(QStringLiteral("QPushButton { color: #757575; border: none; background: transparent; }"
                                             "QPushButton:hover { color: #e06c6c; }"));
        // Queued: the row holding this button goes with the item.
        connect(
            remove, &QPushButton::clicked, this, [this, path] { remove_pending(path); }, Qt::QueuedConnection);
        row_layout->addWidget(name);
        row_layout->addStretch(1);
        row_layout->addWidget(remove);
        _held_list->setItemWidget(item, row);
    }
    if (_held.size() > shown) {
        auto* more = new QListWidgetItem(
            qh::trn("…and %n more file(s)", nullptr, static_cast<int>(_held.size() - shown)), _held_list);
        more->setFlags(Qt::NoItemFlags);
    }
    _rows_built = true;
}

void CaseListPage::remove_pending(const QString& path)
{
    if (_held.removeAll(path) == 0)
        return;
    const bool was_built = _rows_built;
    _refresh();
    if (!was_built || _held.isEmpty())
        return;
    _rows_built = true;
    for (int i = 0; i < _held_list->count(); ++i) {
        QListWidgetItem* item = _held_list->item(i);
        if (item->data(Qt::UserRole).toString() == path) {
            delete _held_list->takeItem(i);
            break;
        }
    }
}

} // namespace start_screen
