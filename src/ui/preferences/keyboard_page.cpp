/*
 * Shows an editable row for each shortcut in the catalogue, under group headings, and writes
 * changes through to the key registry. The registry is the source of the sequences:
 * show_sequence() copies them into the editors and commit() carries an edit back. Each change is
 * saved at once and followed by mark_duplicates(), which compares what the editors show, so the
 * editors must be up to date before it runs. Without a registry the editors start empty and
 * changes are not stored.
 */
#include "ui/preferences/keyboard_page.h"

#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

KeyboardPage::KeyboardPage(KeybindingRegistry* registry, QWidget* parent) : PreferencePage(parent), m_registry(registry)
{
    setObjectName(QStringLiteral("keyboard_page"));
    auto* column = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll, 1);
    auto* content = new QWidget(scroll);
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    scroll->setWidget(content);

    const QPixmap warning_icon = QIcon(app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"),
                                                                 QStringLiteral("duplicate_warning.svg")}))
                                     .pixmap(16, 16);
    // Room for a long key ("Ctrl+Shift+]") with the field's frame around it.
    const int editor_width = fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Shift+Alt+]")) + 24;
    // Counts grid rows, headings included, so it runs ahead of the number of shortcuts.
    int line = 0;
    QString group;
    for (const ShortcutDef& def : shortcuts::SHORTCUTS()) {
        // The test for row 0 gives the first shortcut a heading even if its group name is empty.
        // Only neighbours are compared, so a group whose entries were scattered in the catalogue
        // would get its heading more than once.
        if (line == 0 || def.group != group) {
            group = def.group;
            // The catalogue holds the English sources; the page shows them in
            // the user's language.
            auto* header = new QLabel(qh::tr(group.toUtf8().constData()), content);
            header->setStyleSheet(QStringLiteral("color: #6cb0ef; font-weight: bold; margin-top: 8px;"));
            grid->addWidget(header, line++, 0, 1, 4);
        }
        Row row;
        row.label = new QLabel(qh::tr(def.label.toUtf8().constData()), content);
        // A long name wraps rather than squeeze the key beside it.
        row.label->setWordWrap(true);
        row.editor = new QKeySequenceEdit(content);
        row.editor->setObjectName(QStringLiteral("shortcut_editor_") + def.id);
        row.editor->setMinimumWidth(editor_width);
        row.warning = new QLabel(content);
        row.warning->setFixedSize(18, 18);
        row.warning->setPixmap(warning_icon);
        // Its column keeps its width, so a mark never moves the editors.
        QSizePolicy keep = row.warning->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        row.warning->setSizePolicy(keep);
        row.warning->hide();
        row.reset = new QPushButton(qh::tr("Reset"), content);
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.editor, line, 1);
        grid->addWidget(row.warning, line, 2);
        grid->addWidget(row.reset, line, 3);
        ++line;
        // The row has to be stored before show_sequence(), which finds the editor through m_rows.
        // The separate list of ids keeps the catalogue's order for the later passes.
        m_rows.insert(def.id, row);
        m_order << def.id;
        show_sequence(def.id);
        // The handlers run long after this loop, so they capture their own copy of the id.
        const QString id = def.id;
        connect(row.editor, &QKeySequenceEdit::editingFinished, this, [this, id] { commit(id); });
        connect(row.reset, &QPushButton::clicked, this, [this, id] { reset_row(id); });
    }

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    restore_button = new QPushButton(qh::tr("Restore All Defaults"), this);
    footer->addWidget(restore_button);
    column->addLayout(footer);
    connect(restore_button, &QPushButton::clicked, this, &KeyboardPage::restore_defaults);
    // Needs all rows in place, since a conflict can lie between the first and the last.
    mark_duplicates();
}

void KeyboardPage::show_sequence(const QString& id)
{
    const Row row = m_rows.value(id);
    if (!row.editor)
        return;
    // Setting the editor from here is not an edit: it commits nothing.
    const QSignalBlocker quiet(row.editor);
    // Portable text is used in both directions, here and in commit(), so the registry's strings do
    // not depend on the platform's or language's key names.
    row.editor->setKeySequence(
        QKeySequence::fromString(m_registry ? m_registry->sequence_for(id) : QString(), QKeySequence::PortableText));
}

void KeyboardPage::commit(const QString& id)
{
    const Row row = m_rows.value(id);
    if (!m_registry || !row.editor)
        return;
    // A cleared editor hands over an empty string. A key already in use is passed on all the same;
    // duplicates are marked, not refused.
    m_registry->assign(id, row.editor->keySequence().toString(QKeySequence::PortableText));
    save();
    mark_duplicates();
}

void KeyboardPage::reset_row(const QString& id)
{
    if (!m_registry)
        return;
    // The registry is reset first because the editor is then refilled from it; the other order
    // would show the old key again.
    m_registry->reset(id);
    show_sequence(id);
    save();
    mark_duplicates();
}

void KeyboardPage::restore_defaults()
{
    if (!m_registry)
        return;
    m_registry->reset_all();
    // Every editor is refilled before duplicates are marked. Marking row by row would compare new
    // defaults with keys about to be replaced.
    for (const QString& id : m_order)
        show_sequence(id);
    save();
    mark_duplicates();
}

void KeyboardPage::save()
{
    if (m_registry)
        m_registry->save();
}

void KeyboardPage::mark_duplicates()
{
    // A held key (the pan modifier) never counts as a user of its key, so it
    // may share it with one pressed shortcut without a mark.
    QHash<QString, QStringList> users;
    // The first pass collects the pressed shortcuts by key, the second marks the rows. Empty
    // sequences are left out, or all unassigned shortcuts would count as duplicates of each other.
    for (const QString& id : m_order) {
        const ShortcutDef* def = shortcuts::by_id(id);
        const QString text = m_rows.value(id).editor->keySequence().toString(QKeySequence::PortableText);
        if (def && !def->is_modifier && !text.isEmpty())
            users[text] << id;
    }
    for (const QString& id : m_order) {
        const Row row = m_rows.value(id);
        const QString text = row.editor->keySequence().toString(QKeySequence::PortableText);
        QStringList others;
        // Two pressed shortcuts on Ctrl+D make a list of two, and each row names the other. One
        // pressed shortcut sharing its key with a held one makes a list of one, so neither is
        // marked. If two pressed shortcuts share the held key, the held row is marked as well and
        // names both.
        if (!text.isEmpty() && users.value(text).size() > 1)
            for (const QString& other : users.value(text))
                if (other != id)
                    others << m_rows.value(other).label->text();
        if (others.isEmpty()) {
            // Rows without a conflict are reset explicitly, since an earlier pass may have marked
            // them and the change that solved it may have been made in another row.
            row.label->setStyleSheet(QString());
            row.warning->setToolTip(QString());
            row.warning->hide();
        } else {
            row.label->setStyleSheet(QStringLiteral("color: #e74c3c;"));
            row.warning->setToolTip(qh::tr("Duplicate shortcut — also used by: {names}",
                                           {{QStringLiteral("names"), others.join(QStringLiteral(", "))}}));
            row.warning->show();
        }
    }
}
