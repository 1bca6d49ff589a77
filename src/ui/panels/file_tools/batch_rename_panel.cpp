/*
 * Lets the user stack rename actions, previews the resulting names and runs the rename through a
 * command that can go into the undo history. Each accordion turns its fields into a RenameAction,
 * and build_stack() collects them in list order for BatchRenameProcessor. Changes to fields,
 * order, the case switch or the files lead back to update_preview(), while run_rename() works out
 * its own plan. The command hands back a file list through update_files_callback(), which replaces
 * m_files and emits renamed(). For dragging, the container only finds the drop index; the panel
 * reorders m_accordions and the layout.
 */
#include "ui/panels/file_tools/batch_rename_panel.h"

#include "core/case/open_case_files.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/file_tools/rename_plan.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/registries/task_registry.h"
#include "core/services/file_tools/batch_rename_command.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/undo/undo_manager.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/layouts/insert_indicator_line.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace file_tools;

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.file_tools.batch_rename"));

// These ids join the type box, label_for(), the accordion's constructor and get_action(). A new
// type needs a branch in each of them; the order here is the order in the box.
const QStringList ACCORDION_TYPES{QStringLiteral("replace"), QStringLiteral("numbering"), QStringLiteral("insert"),
                                  QStringLiteral("delete"),  QStringLiteral("case"),      QStringLiteral("date"),
                                  QStringLiteral("strip")};

// An id without a branch is shown as it is.
QString label_for(const QString& id)
{
    if (id == QLatin1String("replace"))
        return qh::tr("Replace");
    if (id == QLatin1String("numbering"))
        return qh::tr("Numbering");
    if (id == QLatin1String("insert"))
        return qh::tr("Insert");
    if (id == QLatin1String("delete"))
        return qh::tr("Delete");
    if (id == QLatin1String("case"))
        return qh::tr("Case");
    if (id == QLatin1String("date"))
        return qh::tr("Date");
    if (id == QLatin1String("strip"))
        return qh::tr("Strip");
    return id;
}

QSpinBox* spin(int lo, int hi, int value)
{
    auto* s = new QSpinBox;
    // The range comes first, because setValue() clamps to the range in force, which is 0 to 99 on
    // a new spin box.
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

QComboBox* choice(const QStringList& items)
{
    auto* c = new QComboBox;
    c->addItems(items);
    return c;
}

QLineEdit* line(const QString& text = {})
{
    auto* e = new QLineEdit(text);
    return e;
}

// Without a status bar the message is dropped, so callers need no check of their own.
void log_event(const QString& text, SnackbarEventType type)
{
    if (StatusSnackbar* bar = context().status_snackbar)
        bar->log_event(text, type);
}

// Turns a problem code of the rename plan into text for the preview. An unknown code is passed
// through, so the row is still marked as a problem.
QString problem_text(const QString& problem)
{
    if (problem == QLatin1String(problem::ILLEGAL))
        return qh::tr("not allowed in a file name");
    if (problem == QLatin1String(problem::EMPTY))
        return qh::tr("empty name");
    if (problem == QLatin1String(problem::COLLISION))
        return qh::tr("two files would get this name");
    if (problem == QLatin1String(problem::EXISTS))
        return qh::tr("name already taken");
    return problem;
}

} // namespace

// Builds the fields that belong to the id. get_action() later finds them by the same label texts,
// so a label changed here must be changed there too. An unknown id leaves the editor without
// fields.
RenameActionAccordion::RenameActionAccordion(const QString& id, const QString& title, QWidget* parent)
    : AccordionWidget(title, parent), m_id(id)
{
    delete_btn()->setObjectName(QStringLiteral("DeleteAction"));
    // The signal is sent on with the editor itself, which tells the panel which entry to take out.
    connect(this, &AccordionWidget::deleted, this, [this] { emit remove_requested(this); });
    QVBoxLayout* layout = content_layout();

    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    layout->addLayout(row);
    if (id == QLatin1String("replace")) {
        add_field(row, qh::tr("Find:"), line());
        add_field(row, qh::tr("With:"), line());
    } else if (id == QLatin1String("numbering")) {
        // The choices are left untranslated because get_action() passes the chosen text straight
        // to the action. The same holds for the case modes and the date position.
        add_field(row, qh::tr("Mode:"),
                  choice({QStringLiteral("suffix"), QStringLiteral("prefix"), QStringLiteral("at")}));
        add_field(row, qh::tr("at:"), spin(0, 100, 0));
        add_field(row, qh::tr("Start:"), spin(0, 999999, 1));
        auto* second = new QHBoxLayout;
        second->setSpacing(5);
        layout->addLayout(second);
        add_field(second, qh::tr("Inc:"), spin(0, 100, 1));
        add_field(second, qh::tr("Pad:"), spin(1, 10, 4));
        auto* sep = line(QStringLiteral("_"));
        sep->setFixedWidth(40);
        add_field(second, qh::tr("Sep:"), sep);
        add_field(second, qh::tr("Break:"), spin(0, 100, 0));
    } else if (id == QLatin1String("insert")) {
        add_field(row, qh::tr("Text:"), line());
        // add_field() returns the control, so the tooltip can be set in the same step.
        add_field(row, qh::tr("at:"), spin(0, 100, 0))->setToolTip(qh::tr("0 = start"));
    } else if (id == QLatin1String("delete")) {
        add_field(row, qh::tr("at:"), spin(0, 100, 0));
        add_field(row, qh::tr("Count:"), spin(0, 100, 1));
    } else if (id == QLatin1String("case")) {
        add_field(row, qh::tr("Mode:"),
                  choice({QStringLiteral("lower"), QStringLiteral("upper"), QStringLiteral("title")}));
    } else if (id == QLatin1String("date")) {
        add_field(row, qh::tr("Format:"), line(QStringLiteral("%Y-%m-%d")));
        add_field(row, qh::tr("Pos:"), choice({QStringLiteral("suffix"), QStringLiteral("prefix")}));
    } else if (id == QLatin1String("strip")) {
        auto* chars = line();
        chars->setPlaceholderText(qh::tr("whitespace"));
        add_field(row, qh::tr("Chars:"), chars);
    }
}

// Adds a labelled control and sends its edits on as changed(), which the panel connects to its
// preview. The translated label is also the lookup key, so it has to be unique within one editor.
// A control that is not a line edit, spin box or combo box would be stored but would not report
// its edits.
QWidget* RenameActionAccordion::add_field(QLayout* row, const QString& label, QWidget* control)
{
    control->setParent(this);
    row->addWidget(new QLabel(label, this));
    row->addWidget(control);
    m_controls.append({label, control});
    if (auto* e = qobject_cast<QLineEdit*>(control))
        connect(e, &QLineEdit::textChanged, this, &RenameActionAccordion::changed);
    else if (auto* s = qobject_cast<QSpinBox*>(control))
        connect(s, &QSpinBox::valueChanged, this, &RenameActionAccordion::changed);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        connect(c, &QComboBox::currentIndexChanged, this, &RenameActionAccordion::changed);
    return control;
}

// Returns the first control with this label, or null when the editor has none.
QWidget* RenameActionAccordion::control(const QString& label) const
{
    for (const auto& c : m_controls) {
        if (c.first == label)
            return c.second;
    }
    return nullptr;
}

// Builds a new action from the current field values on every call, so an action handed out earlier
// does not follow later edits.
std::shared_ptr<RenameAction> RenameActionAccordion::get_action() const
{
    // These three readers give an empty text or 0 when the label is missing or its control has
    // another type; qobject_cast also accepts the null that control() may return.
    auto text = [this](const QString& l) {
        auto* e = qobject_cast<QLineEdit*>(control(l));
        return e ? e->text() : QString();
    };
    auto number = [this](const QString& l) {
        auto* s = qobject_cast<QSpinBox*>(control(l));
        return s ? s->value() : 0;
    };
    auto chosen = [this](const QString& l) {
        auto* c = qobject_cast<QComboBox*>(control(l));
        return c ? c->currentText() : QString();
    };
    if (m_id == QLatin1String("replace"))
        return std::make_shared<ReplaceAction>(text(qh::tr("Find:")), text(qh::tr("With:")));
    if (m_id == QLatin1String("numbering")) {
        auto n = std::make_shared<NumberingAction>();
        n->start = number(qh::tr("Start:"));
        n->increment = number(qh::tr("Inc:"));
        n->padding = number(qh::tr("Pad:"));
        n->separator = text(qh::tr("Sep:"));
        n->position = chosen(qh::tr("Mode:"));
        n->at_index = number(qh::tr("at:"));
        n->break_every = number(qh::tr("Break:"));
        return n;
    }
    if (m_id == QLatin1String("insert"))
        return std::make_shared<InsertAction>(text(qh::tr("Text:")), number(qh::tr("at:")));
    if (m_id == QLatin1String("delete"))
        return std::make_shared<DeleteAction>(number(qh::tr("at:")), number(qh::tr("Count:")));
    if (m_id == QLatin1String("case"))
        return std::make_shared<CaseAction>(chosen(qh::tr("Mode:")));
    if (m_id == QLatin1String("date"))
        return std::make_shared<DateAction>(text(qh::tr("Format:")), chosen(qh::tr("Pos:")), QStringLiteral("_"));
    if (m_id == QLatin1String("strip")) {
        const QString chars = text(qh::tr("Chars:"));
        // An empty field is passed as "no value" rather than as an empty set of characters, in
        // line with the "whitespace" placeholder.
        return std::make_shared<StripAction>(chars.isEmpty() ? std::nullopt : std::optional<QString>(chars));
    }
    // An unknown id gives no action, and build_stack() skips it.
    return nullptr;
}

UIBatchRename::UIBatchRename(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UIBatchRename"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout;
    m_types = new QComboBox(this);
    m_types->setMinimumWidth(100);
    // The box shows the translated label and carries the id as item data, which the add button
    // reads. The logic therefore does not depend on the language.
    for (const QString& id : ACCORDION_TYPES)
        m_types->addItem(label_for(id), id);
    auto* add = new DefaultButton(qh::tr("+ ADD"), this);
    add->setToolTip(qh::tr("Add selected rename action"));
    add->setObjectName(QStringLiteral("BatchRenameAddBtn"));
    m_case = new ToggleSliderSwitch(this);
    m_case->setToolTip(qh::tr("When off, Find matches regardless of capitalisation"));
    m_run = new DefaultButton(qh::tr("Rename ▶"), this);
    m_run->setMinimumSize(120, 32);
    m_run->setObjectName(QStringLiteral("BatchRenameRunBtn"));
    top->addWidget(m_types);
    top->addWidget(add);
    top->addWidget(new QLabel(qh::tr("Case sensitive:"), this));
    top->addWidget(m_case);
    top->addStretch(1);
    top->addWidget(m_run);
    layout->addLayout(top);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_container = new DraggableAccordionContainer(scroll);
    // The container asks for the editors each time it needs them, so a drag works with the current
    // order in m_accordions and there is no second list to keep in step.
    m_container->editors = [this] {
        QList<QWidget*> out;
        for (RenameActionAccordion* e : std::as_const(m_accordions))
            out << e;
        return out;
    };
    connect(m_container, &DraggableAccordionContainer::reorder_requested, this, &UIBatchRename::reorder_accordion);
    m_list = new QVBoxLayout(m_container);
    m_list->setContentsMargins(0, 5, 0, 5);
    // The drag code uses the same constant to put its line in the middle of a gap.
    m_list->setSpacing(DraggableAccordionContainer::SPACING);
    m_list->setAlignment(Qt::AlignTop);
    // The container already has its layout here; QScrollArea needs it set before the widget is
    // handed over.
    scroll->setWidget(m_container);
    layout->addWidget(scroll, 1);
    layout->addWidget(new QLabel(qh::tr("Preview:"), this));
    m_preview = new QTableWidget(0, 2, this);
    m_preview->setObjectName(QStringLiteral("BatchRenamePreview"));
    m_preview->setHorizontalHeaderLabels({qh::tr("Current Name"), qh::tr("New Name")});
    m_preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->setAlternatingRowColors(true);
    layout->addWidget(m_preview, 1);

    connect(add, &QPushButton::clicked, this, [this] { add_action(m_types->currentData().toString()); });
    connect(m_case, &QAbstractButton::toggled, this, [this] { update_preview(); });
    connect(m_run, &QPushButton::clicked, this, &UIBatchRename::run_rename);
    // There are no files yet, so this first call disables the Rename button.
    update_preview();
}

// Appends the editor to m_accordions and to the layout alike. The two must keep the same order, as
// the first decides how the actions are applied and the second what the user sees.
RenameActionAccordion* UIBatchRename::add_action(const QString& id)
{
    auto* editor = new RenameActionAccordion(id, label_for(id), m_container);
    connect(editor, &RenameActionAccordion::changed, this, &UIBatchRename::update_preview);
    connect(editor, &RenameActionAccordion::remove_requested, this, &UIBatchRename::remove_action);
    m_accordions.append(editor);
    m_list->addWidget(editor);
    editor->show();
    log_event(qh::tr("Added {action_type}", {{QStringLiteral("action_type"), label_for(id)}}),
              SnackbarEventType::INFORMATION);
    update_preview();
    return editor;
}

void UIBatchRename::remove_action(RenameActionAccordion* editor)
{
    // An editor that is no longer in the list is ignored, so a repeated request does nothing.
    if (!m_accordions.removeOne(editor))
        return;
    // The title is read while the editor is still intact, for the message at the end.
    const QString title = editor->title().isEmpty() ? qh::tr("Action") : editor->title();
    m_list->removeWidget(editor);
    editor->hide();
    editor->setParent(nullptr);
    // The request comes from a signal of this very editor, so deleting it at once would destroy
    // the sender while its signal is still being handled.
    editor->deleteLater();
    update_preview();
    log_event(qh::tr("Deleted {action_type}", {{QStringLiteral("action_type"), title}}),
              SnackbarEventType::INFORMATION);
}

// Moves an editor to a position counted without the editor itself, just as drop_index() counts it.
// With A, B, C and A dropped at 1, taking A out leaves B, C, and inserting gives B, A, C.
void UIBatchRename::reorder_accordion(RenameActionAccordion* editor, int new_index)
{
    if (!m_accordions.removeOne(editor))
        return;
    // The bound uses the size after the removal, so the largest index appends at the end.
    m_accordions.insert(std::clamp<qsizetype>(new_index, 0, m_accordions.size()), editor);
    relayout();
    update_preview();
}

// A box layout keeps the order of insertion, so every editor is taken out before all are added
// again. removeWidget() does not delete them; they remain children of the container.
void UIBatchRename::relayout()
{
    for (RenameActionAccordion* e : m_accordions)
        m_list->removeWidget(e);
    for (RenameActionAccordion* e : m_accordions)
        m_list->addWidget(e);
}

// Collects the actions from top to bottom. The case switch belongs to the whole panel, so its
// state is copied to each action here and not kept in the editors.
RenameActions UIBatchRename::build_stack() const
{
    RenameActions stack;
    for (RenameActionAccordion* e : m_accordions) {
        if (auto action = e->get_action()) {
            action->case_sensitive = m_case->isChecked();
            stack.push_back(action);
        }
    }
    return stack;
}

namespace {

FolderLister disk_lister()
{
    // Folders, hidden and system entries are listed too, as they also occupy names in the folder.
    return [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
}

} // namespace

void UIBatchRename::update_preview()
{
    // The table is emptied first, so each early return below leaves it blank and not filled with
    // rows from older settings.
    m_preview->setRowCount(0);
    // The button depends on the files alone; run_rename() itself turns away an empty action list.
    m_run->setEnabled(!m_files.isEmpty());
    if (m_files.isEmpty())
        return;
    QList<RenameEntry> plan;
    try {
        plan = BatchRenameProcessor(m_files, build_stack(), disk_lister()).plan();
    } catch (const std::exception&) {
        return; // a refused date format: no preview until the fields are valid
    }
    for (const RenameEntry& e : plan) {
        const int row = m_preview->rowCount();
        m_preview->insertRow(row);
        m_preview->setItem(row, 0, new QTableWidgetItem(e.old_name));
        QString why = e.problem.isEmpty() ? QString() : problem_text(e.problem);
        // The guard returns a reason, or an empty text when the file may be renamed. It is asked
        // only for rows that change and have no problem yet, so a problem found by the plan is
        // shown first.
        if (why.isEmpty() && e.changed() && m_guard)
            why = m_guard(e.old_path);
        // A blocked row shows the wanted name followed by the reason, and the tooltip below
        // repeats the reason in case the column is too narrow.
        auto* item = new QTableWidgetItem(why.isEmpty() ? e.new_name : e.new_name + QStringLiteral("  ⚠ ") + why);
        if (!why.isEmpty()) {
            // A row that will not be renamed says so.
            item->setForeground(QColor(0xC6, 0x28, 0x28));
            // Unlike a blocked row, an unchanged one gets neither a colour nor a bold font.
            item->setToolTip(why);
        } else if (e.old_name != e.new_name) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setForeground(QColor(0x2E, 0x7D, 0x32));
        }
        m_preview->setItem(row, 1, item);
    }
}

// Works out the plan, drops what the guard refuses and hands the rest to a command. Nothing to do,
// or fields the processor rejects, ends the call without a message.
void UIBatchRename::run_rename()
{
    if (m_files.isEmpty() || m_accordions.isEmpty())
        return;
    QList<RenamePair> plan;
    try {
        // The plan is made anew from the fields and the disk, not read from the table, because the
        // folder may have changed since the preview was drawn.
        plan = BatchRenameProcessor(m_files, build_stack(), disk_lister()).execute();
    } catch (const std::exception&) {
        return;
    }
    QStringList refused;
    // Refused files are taken out one by one and the others still go ahead: with five pairs and
    // two refusals, three are renamed and the two names are logged.
    if (m_guard) {
        QList<RenamePair> allowed;
        for (const RenamePair& p : plan) {
            if (m_guard(p.first).isEmpty())
                allowed.append(p);
            else
                refused.append(QFileInfo(p.first).fileName());
        }
        plan = allowed;
    }
    if (!refused.isEmpty())
        log_event(qh::tr("Not renamed, the case refers to them: {names}",
                         {{QStringLiteral("names"), refused.join(QStringLiteral(", "))}}),
                  SnackbarEventType::FAILURE);
    // Stops before a command is built, so an empty rename leaves no entry in the undo history.
    if (plan.isEmpty())
        return;
    QStringList titles;
    for (RenameActionAccordion* e : m_accordions)
        titles.append(e->title());
    // The count is taken after the guard's refusals. Three pairs with the actions Replace and Case
    // read "3 files (Replace, Case)".
    log_event(qh::trn("%n files ({summary})", nullptr, int(plan.size()),
                      {{QStringLiteral("summary"), titles.join(QStringLiteral(", "))}}),
              SnackbarEventType::BATCH_RENAME);
    // The command may sit in the undo history longer than this panel exists. The callback
    // therefore holds a guarded pointer and does nothing once the panel is gone.
    QPointer<UIBatchRename> guard(this);
    auto* command = new BatchRenameCommand(
        plan, m_files,
        [guard](const QStringList& files) {
            if (guard)
                guard->update_files_callback(files);
        },
        [](int percent) {
            if (StatusSnackbar* bar = context().status_snackbar)
                bar->set_progress(percent);
        },
        [] { log_event(qh::tr("Batch Rename"), SnackbarEventType::UNDO); }, qh::tr("Batch Rename"), m_tasks);
    // With a history the command is handed over and not touched here again; without one, this
    // function has to run and delete it itself.
    if (UndoManager* undo = context().undo_manager) {
        undo->push(command);
    } else {
        command->redo(); // no history to keep it in: run it once
        delete command;
    }
}

// The pointer is only stored. It takes effect with the next command run_rename() builds, and
// commands created earlier keep the one they were given.
void UIBatchRename::set_task_registry(TaskRegistry* tasks) { m_tasks = tasks; }

// Called by the command with the list of files to go on with. m_files is replaced before the
// preview and the signal, so a listener of renamed() finds the panel up to date, and the next
// rename starts from these paths.
void UIBatchRename::update_files_callback(const QStringList& files)
{
    m_files = files;
    update_preview();
    emit renamed(files);
}

void UIBatchRename::set_files(const QStringList& chosen)
{
    // The open case's database is the program's own: it is never renamed.
    const QStringList files = open_case_files::without_case_database(chosen);
    // The filter only leaves files out, so a shorter list means something was dropped, and the
    // user is told.
    if (files.size() < chosen.size())
        if (StatusSnackbar* bar = context().status_snackbar)
            bar->log_event(qh::tr("The open case's own database files were left out."), SnackbarEventType::INFORMATION);
    m_files = files;
    update_preview();
}

DraggableAccordionContainer::DraggableAccordionContainer(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // The line is a child of the container but not part of its layout, so showing it does not push
    // the editors apart. dragMoveEvent() places it by hand.
    m_indicator = new InsertIndicatorLine(this);
    m_indicator->setObjectName(QStringLiteral("InsertIndicatorLine"));
    m_indicator->setFixedHeight(4);
    m_indicator->hide();
}

// Counts the widgets whose centre lies at or above y. With centres at 50, 150 and 250, y = 160
// gives 2 and y = 300 gives 3, the place after the last. The list must run from top to bottom,
// because the loop stops at the first centre below y; an empty list gives 0.
int DraggableAccordionContainer::drop_index(const QList<QWidget*>& candidates, int y)
{
    int index = 0;
    for (QWidget* w : candidates) {
        if (w->geometry().center().y() > y)
            break;
        ++index;
    }
    return index;
}

// The dragged editor is left out so that the index fits reorder_accordion(), which removes it
// before inserting. If no editors callback is set, the list is empty.
QList<QWidget*> DraggableAccordionContainer::candidates_without(const QWidget* dragged) const
{
    QList<QWidget*> out;
    for (QWidget* w : editors ? editors() : QList<QWidget*>())
        if (w != dragged && w->isVisible())
            out << w;
    return out;
}

// Only rename editors are accepted; other drags are turned away as they enter.
void DraggableAccordionContainer::dragEnterEvent(QDragEnterEvent* event)
{
    if (qobject_cast<RenameActionAccordion*>(AccordionWidget::dragged_section(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DraggableAccordionContainer::dragMoveEvent(QDragMoveEvent* event)
{
    auto* dragged = qobject_cast<RenameActionAccordion*>(AccordionWidget::dragged_section(event));
    if (!dragged) {
        event->ignore();
        return;
    }
    const QList<QWidget*> candidates = candidates_without(dragged);
    const int y = event->position().toPoint().y();
    // Used when the dragged editor is the only one and there is no neighbour to measure from.
    int line_y = 10;
    if (!candidates.isEmpty()) {
        const int index = drop_index(candidates, y);
        // The line goes half a gap above the widget that would follow, or half a gap below the
        // last one when the drop would append.
        line_y = index < candidates.size() ? candidates.at(index)->geometry().top() - SPACING / 2
                                           : candidates.last()->geometry().bottom() + SPACING / 2;
    }
    m_indicator->setGeometry(0, line_y - m_indicator->height() / 2, width(), m_indicator->height());
    // Editors added later are stacked above the line and would cover it, so it is raised each
    // time.
    m_indicator->raise();
    m_indicator->show();
    event->acceptProposedAction();
}

// A drag that leaves gets no dropEvent(), so the line has to be hidden here as well.
void DraggableAccordionContainer::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_indicator->hide();
    QWidget::dragLeaveEvent(event);
}

void DraggableAccordionContainer::dropEvent(QDropEvent* event)
{
    // Hidden before the check, so that a refused drop does not leave the line behind.
    m_indicator->hide();
    auto* dragged = qobject_cast<RenameActionAccordion*>(AccordionWidget::dragged_section(event));
    if (!dragged) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The index is found the same way as in dragMoveEvent(), so the editor lands where the line
    // was shown. The container moves nothing itself; the panel does so on this signal.
    emit reorder_requested(dragged, drop_index(candidates_without(dragged), event->position().toPoint().y()));
}
