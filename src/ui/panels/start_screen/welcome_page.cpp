/*
 * Builds the start screen's first page and the recent cases list on it. populate() turns the
 * recent cases into list items that carry the full path as data and show a row widget with the
 * name and a shortened path. A double-click, or Return passed on as one by an event filter,
 * reaches on_double_clicked(), which reads the path back and emits case_selected. Choices made in
 * the drop zone are forwarded unchanged as choice_selected.
 */
#include "ui/panels/start_screen/welcome_page.h"

#include "core/registries/surface_spec.h"
#include "core/runtime/translation.h"
#include "ui/panels/start_screen/case_intake_drop_zone.h"
#include "ui/widgets/effects/glow_watermark.h"
#include "ui/widgets/start_screen/path_tools.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace start_screen {

QString case_list_style(int font_px)
{
    // The placeholders are filled in number order: the first call takes %1 to %5 together, then
    // the font size takes %6 and the focus colour %7. A new placeholder must keep that order, or a
    // colour lands in the size. The unfocused border is transparent rather than absent, so the
    // focus frame takes no extra pixel.
    return QStringLiteral("QListWidget { background: %1; border: 1px solid transparent; outline: none; color: %2;"
                          " font-size: %6px; }"
                          // With the focus in the list, a frame says so (the rows keep their place).
                          "QListWidget:focus { border: 1px solid %7; }"
                          "QListWidget::item { padding: 8px 10px; border-bottom: 1px solid %3; }"
                          "QListWidget::item:hover { background: %4; }"
                          "QListWidget::item:selected { background: %5; }")
        .arg(QLatin1String(LIST_BG), QLatin1String(TEXT), QLatin1String(DIVIDER), QLatin1String(LIST_HOVER),
             QLatin1String(LIST_SEL))
        .arg(font_px)
        .arg(QLatin1String(SEL_BAR));
}

namespace {

class ReturnOpensRow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reached with no case current (a list filled anew keeps none), the
        // first case becomes current, so Return opens it at once.
        if (event->type() == QEvent::FocusIn) {
            auto* list = qobject_cast<QListWidget*>(watched);
            // A mouse click is left out because the press picks its own row.
            if (list && !list->currentItem() && list->count() > 0 &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
                list->setCurrentRow(0);
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* list = qobject_cast<QListWidget*>(watched);
            if (list && (key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentItem()) {
                // Sending the list's own signal lets Return take the same route as a double-click.
                // Returning true then stops the key before the list handles it; with no current
                // item the key passes through as usual.
                emit list->itemDoubleClicked(list->currentItem());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void open_rows_on_return(QListWidget* list)
{
    // The list is the filter's parent and deletes it, so nothing else has to keep or free it.
    if (list)
        list->installEventFilter(new ReturnOpensRow(list));
}

QWidget* make_case_row(const RecentCase& item, QWidget* parent)
{
    auto* row = new QWidget(parent);
    // The row widget covers its item, so it stays see-through to let the list's hover and
    // selection colours show behind the labels.
    row->setAttribute(Qt::WA_TranslucentBackground);
    start_screen::set_sheet(row, QStringLiteral("background: transparent;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* name = new QLabel(item.name, row);
    name->setObjectName(QStringLiteral("case_row_name"));
    start_screen::set_sheet(name, QStringLiteral("color: %1; font-size: 12px;").arg(QLatin1String(TEXT)));
    auto* path = new QLabel(shorten_path(item.path), row);
    path->setObjectName(QStringLiteral("case_row_path"));
    start_screen::set_sheet(path, QStringLiteral("color: %1; font-size: 11px;").arg(QLatin1String(TEXT_MUTED)));
    path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(path);
    return row;
}

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent)
{
    // The recent cases list's rules sit on the page, set before the list is
    // made: a list polishes its scroll bars as it is made, and a sheet set on
    // it afterwards polishes them again.
    start_screen::set_sheet(this, case_list_style());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 24);
    layout->setSpacing(0);
    // Spare height is shared one part above the wordmark to three parts below the drop zone: 400
    // px left over become 100 and 300.
    layout->addStretch(1);
    m_watermark = new GlowWatermark(QStringLiteral("QuillHarbor"), this);
    layout->addWidget(m_watermark);
    layout->addSpacing(8);
    m_drop_zone = new CaseIntakeDropZone(this);
    layout->addWidget(m_drop_zone);
    layout->addStretch(3);
    auto* header = new QLabel(qh::tr("Recent Cases"), this);
    QFont font = header->font();
    font.setPixelSize(10);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    header->setFont(font);
    start_screen::set_sheet(header,
                            QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(TEXT_MUTED)));
    layout->addWidget(header);
    layout->addSpacing(6);
    m_list = new QListWidget(this);
    // Every matter by name and path: boxed in every feedback screenshot.
    m_list->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Content"));
    // At 220 px with rows of 36 px, six rows (216 px) fit; longer lists scroll.
    m_list->setMaximumHeight(LIST_MAX_H);
    layout->addWidget(m_list);

    connect(m_drop_zone, &CaseIntakeDropZone::choice_selected, this, &WelcomePage::choice_selected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &WelcomePage::on_double_clicked);
    open_rows_on_return(m_list);
}

void WelcomePage::populate(const RecentCases& items)
{
    m_list->clear();
    for (const RecentCase& c : items) {
        auto* item = new QListWidgetItem(m_list);
        // The row shows a shortened path, so the full one travels with the item for
        // on_double_clicked().
        item->setData(Qt::UserRole, c.path);
        // The zero width asks for no room of its own, so a long path does not make the list scroll
        // sideways.
        item->setSizeHint(QSize(0, ROW_H));
        m_list->setItemWidget(item, make_case_row(c, m_list));
    }
}

void WelcomePage::on_double_clicked(QListWidgetItem* item)
{
    const QString path = item ? item->data(Qt::UserRole).toString() : QString();
    if (!path.isEmpty())
        emit case_selected(path);
}

} // namespace start_screen
