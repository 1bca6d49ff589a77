#include "ui/preferences/app_preference_settings.h"

#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int STACK_INDEX_ROLE = Qt::UserRole;

const char* const DARK_SHEET = R"(
#app_preference_settings, #app_preference_settings * { background: #232323; color: #e6e6e6; }
#app_preference_settings QTreeWidget { background: #1b1b1b; border: 1px solid #3a3a3a; border-radius: 3px; outline: none; }
#app_preference_settings QTreeWidget::item { padding: 5px 4px; }
#app_preference_settings QTreeWidget::item:selected { background: #0e639c; color: #ffffff; }
#app_preference_settings QLineEdit, #app_preference_settings QKeySequenceEdit {
    background: #2d2d2d; color: #f0f0f0; border: 1px solid #3a3a3a; border-radius: 3px;
    padding: 3px 5px; selection-background-color: #0e639c; }
#app_preference_settings QLineEdit:disabled { color: #7a7a7a; background: #262626; }
#app_preference_settings QPushButton { background: #3a3a3a; color: #f0f0f0; border: 1px solid #4a4a4a;
    border-radius: 3px; padding: 4px 12px; }
#app_preference_settings QPushButton:hover { background: #474747; }
#app_preference_settings QPushButton:pressed { background: #2d2d2d; }
#app_preference_settings *:disabled { color: #7a7a7a; }
#app_preference_settings QPushButton:disabled { background: #2d2d2d; color: #7a7a7a; border-color: #3a3a3a; }
)";

} // namespace

AppPreferenceSettings::AppPreferenceSettings(QList<PageSpec> pages, QWidget* parent, const QString& initial_page_id)
    : QDialog(parent), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("app_preference_settings"));
    setWindowTitle(qh::tr("Preferences"));
    resize(760, 520);
    // Before the rows exist, so every row is sized under the same sheet. A
    // sheet that colours every widget's words also needs its own disabled
    // rules, or a control that cannot be used would look as if it could.
    apply_theme();

    auto* column = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    column->addLayout(body, 1);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("preferences_tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(200);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("preferences_stack"));
    body->addWidget(m_tree);
    body->addWidget(m_stack, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own catalogue is not always installed; the program's names them.
    buttons->button(QDialogButtonBox::Ok)->setText(qh::tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(qh::tr("Cancel"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        for (PreferencePage* page : std::as_const(m_built))
            page->store_on_ok();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Every page is built now, with the window, in catalogue order; groups
    // come in the order of their first page.
    QHash<QString, QTreeWidgetItem*> groups;
    for (const PageSpec& spec : m_pages) {
        QTreeWidgetItem* group = groups.value(spec.bucket);
        if (!group) {
            group = new QTreeWidgetItem(QStringList{spec.bucket});
            group->setFlags(Qt::ItemIsEnabled);
            m_tree->addTopLevelItem(group);
            group->setExpanded(true);
            groups.insert(spec.bucket, group);
        }
        auto* leaf = new QTreeWidgetItem(QStringList{spec.label});
        PreferencePage* page = spec.factory ? spec.factory() : nullptr;
        if (!page)
            page = new PreferencePage;
        leaf->setData(0, STACK_INDEX_ROLE, m_stack->addWidget(page));
        m_built.append(page);
        watch_fields(page);
        group->addChild(leaf);
        if (!spec.id.isEmpty())
            m_rows.insert(spec.id, leaf);
    }
    // Wide enough for its longest row as translated, so none is elided.
    m_tree->setFixedWidth(
        std::max(200, static_cast<QAbstractItemView*>(m_tree)->sizeHintForColumn(0) + 2 * m_tree->frameWidth() + 8));
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { show_row(current); });

    QTreeWidgetItem* first = m_rows.value(initial_page_id);
    if (!first && m_tree->topLevelItemCount() > 0 && m_tree->topLevelItem(0)->childCount() > 0)
        first = m_tree->topLevelItem(0)->child(0);
    if (first)
        m_tree->setCurrentItem(first);
}

void AppPreferenceSettings::show_row(QTreeWidgetItem* row)
{
    if (!row)
        return;
    // A group row carries no page and leaves the shown one in place.
    const QVariant index = row->data(0, STACK_INDEX_ROLE);
    if (index.isValid())
        m_stack->setCurrentIndex(index.toInt());
}

void AppPreferenceSettings::watch_fields(PreferencePage* page)
{
    // A field's Enter arrives as returnPressed, then editingFinished (where
    // the page commits or refuses), and only then as a key to the window.
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            m_enter_in_field = true;
            m_field_refused = false;
        });
    connect(page, &PreferencePage::value_refused, this, [this] { m_field_refused = true; });
}

void AppPreferenceSettings::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool keep_open = enter && m_enter_in_field && m_field_refused;
    m_enter_in_field = false;
    m_field_refused = false;
    if (keep_open) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AppPreferenceSettings::apply_theme()
{
    const std::unique_ptr<QSettings> settings = app_settings();
    const QString theme = settings
        ? settings->value(QStringLiteral("appearance/theme"), QStringLiteral("dark")).toString()
        : QStringLiteral("dark");
    // Any other theme: an empty sheet of its own, so the application's applies.
    setStyleSheet(theme == QLatin1String("dark") ? QString::fromLatin1(DARK_SHEET) : QString());
}
