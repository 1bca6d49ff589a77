/*
 * Ties a row of controls to a transcript's reader and to the issue group settings. populate()
 * binds the first selected item if it is a transcript, and copying and searching then go through
 * that item's reader. Group names and colours come from the designation service, while the chosen
 * group is handed to the manager, whose own changes flow back into the combo box. The match list
 * and index form one state: on_search() fills it, next_match() advances it and show_match()
 * selects the line.
 */
#include "ui/widgets/ribbon/pages/transcript_page.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/engines/designation/designation_color.h"
#include "core/engines/transcript/transcript_search.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

TranscriptPage::TranscriptPage(DesignationService* designation_service, DesignationManager* designation_manager,
                               QWidget* parent)
    : RibbonPage({}, parent), service(designation_service), manager(designation_manager)
{
    setObjectName(QStringLiteral("TranscriptPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(MARGINS);
    row->setSpacing(6);
    copy = new QPushButton(qh::tr("Copy"), this);
    copy->setFixedHeight(FIELD_H);
    copy->setToolTip(qh::tr("Copy the selected transcript text"));
    group = new QComboBox(this);
    group->setEditable(true);
    group->setFixedHeight(FIELD_H);
    group->setMinimumWidth(120);
    group->setToolTip(qh::tr("Issue group for new clips \u2014 type a name to add one"));
    group->lineEdit()->setPlaceholderText(qh::tr("Issue group"));
    colour = new QPushButton(this);
    colour->setFixedSize(FIELD_H, FIELD_H);
    colour->setToolTip(qh::tr("Colour for this issue group"));
    search = new QLineEdit(this);
    search->setFixedHeight(FIELD_H);
    search->setClearButtonEnabled(true);
    search->setPlaceholderText(qh::tr("Search this transcript"));
    search->setToolTip(qh::tr("Find text in this transcript \u2014 Enter jumps to the next match"));
    row->addWidget(copy);
    row->addWidget(group);
    row->addWidget(colour);
    row->addWidget(search, 1);
    copy->setEnabled(false);
    search->setEnabled(false);

    // The reader is looked up at click time, because the bound item can change or be destroyed
    // after this connection is made.
    connect(copy, &QPushButton::clicked, this, [this]() {
        if (bound && bound->reader())
            bound->reader()->copy_selection();
    });
    connect(search, &QLineEdit::textChanged, this, &TranscriptPage::on_search);
    connect(search, &QLineEdit::returnPressed, this, &TranscriptPage::next_match);
    connect(group, &QComboBox::currentTextChanged, this, &TranscriptPage::on_group);
    connect(colour, &QPushButton::clicked, this, &TranscriptPage::pick_group_colour);
    if (manager)
        connect(manager, &DesignationManager::group_changed, this, [this](const QString& name) {
            // An equal name is usually the echo of this box's own edit, so nothing needs updating.
            if (name == group->currentText())
                return;
            // Blocking the signal stops on_group() from sending the name straight back to the
            // manager. The swatch then has to be refreshed by hand.
            const QSignalBlocker block(group);
            group->setCurrentText(name);
            show_group_colour();
        });
    rebuild_groups();
}

// One row of fields FIELD_H tall.
int TranscriptPage::declared_height(QWidget*) { return MARGINS.top() + FIELD_H + MARGINS.bottom(); }

// Merges the categories used by designations with those named in the colour scheme, trimmed,
// sorted and without duplicates. Designations B, A, B and scheme rows "*" and C give A, B, C.
// Without a service the list is empty.
QStringList TranscriptPage::known_groups() const
{
    QStringList names;
    if (!service)
        return names;
    for (const QVariant& v : service->list_designations()) {
        const QString name = v.toMap().value(QStringLiteral("category")).toString().trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    for (const QVariant& v : service->color_scheme()) {
        const QString name = v.toMap().value(QStringLiteral("category")).toString().trimmed();
        if (!name.isEmpty() && name != QLatin1String("*"))
            names.append(name);
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

void TranscriptPage::rebuild_groups()
{
    const QString keep = group->currentText();
    {
        // Clearing and refilling would otherwise fire on_group() and overwrite the manager's
        // active group with passing values.
        const QSignalBlocker block(group);
        group->clear();
        group->addItem(QString());
        group->addItems(known_groups());
        // The box is editable, so a typed name that no designation or scheme row uses yet survives
        // the rebuild.
        group->setCurrentText(keep);
    }
    show_group_colour();
}

void TranscriptPage::populate(const QList<CanvasObjectItem*>& items)
{
    auto* item = items.isEmpty() ? nullptr : qobject_cast<TranscriptControllerItem*>(items.first());
    // Compared before rebinding: selecting the same transcript again keeps the matches and the
    // position, while another item drops them because they refer to the old transcript's lines.
    if (item != bound.data()) {
        matches.clear();
        index = -1;
    }
    bound = item;
    copy->setEnabled(!bound.isNull());
    search->setEnabled(!bound.isNull());
}

void TranscriptPage::on_search(const QString& text)
{
    // Old results go first, so an early return cannot leave Enter stepping through matches of the
    // previous text.
    matches.clear();
    index = -1;
    TranscriptView* reader = bound ? bound->reader() : nullptr;
    const auto model = reader ? reader->model() : nullptr;
    if (!model || text.trimmed().isEmpty())
        return;
    matches = qh::transcript::search_transcript(model.get(), text.trimmed());
    if (!matches.isEmpty()) {
        index = 0;
        show_match();
    }
}

void TranscriptPage::next_match()
{
    if (matches.isEmpty())
        return;
    // Wraps after the last match: with three matches, index 2 becomes 3 % 3 = 0. The empty check
    // above also prevents a modulo by zero.
    index = (index + 1) % int(matches.size());
    show_match();
}

void TranscriptPage::show_match()
{
    if (!bound || !bound->reader() || index < 0 || index >= matches.size())
        return;
    bound->reader()->select_page_line(matches.at(index).page, matches.at(index).line);
}

// Runs on each keystroke as well as on a list choice, since the box is editable. Trimming matches
// how names are read elsewhere on this page.
void TranscriptPage::on_group(const QString& text)
{
    if (manager)
        manager->set_active_group(text.trimmed());
    show_group_colour();
}

void TranscriptPage::show_group_colour()
{
    QList<QVariantMap> scheme;
    if (service)
        for (const QVariant& v : service->color_scheme())
            scheme.append(v.toMap());
    // The lookup row carries only the category, so the swatch shows the colour resolved for the
    // group alone. Without a service the scheme is empty and the lookup still supplies the colour.
    const QString c = qh::designation::color::for_row({{QStringLiteral("category"), group->currentText().trimmed()}},
                                                      scheme);
    colour->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #555; }").arg(c));
}

void TranscriptPage::pick_group_colour()
{
    const QString name = group->currentText().trimmed();
    if (name.isEmpty() || !service)
        return;
    QList<QVariantMap> scheme;
    for (const QVariant& v : service->color_scheme())
        scheme.append(v.toMap());
    const QColor start(qh::designation::color::for_row({{QStringLiteral("category"), name}}, scheme));
    const QColor chosen = QColorDialog::getColor(start, this, qh::tr("Issue group colour"));
    // A cancelled dialog returns an invalid colour, which leaves the scheme unchanged.
    if (!chosen.isValid())
        return;
    // The key is built from the name, so a group called Damages uses "group:Damages" each time its
    // colour is picked.
    service->set_color_scheme_entry(QStringLiteral("group:") + name, QStringLiteral("*"), QStringLiteral("*"),
                                    chosen.name(QColor::HexRgb).toLower(),
                                    {.category = name, .legend_name = name, .ord = 5});
    show_group_colour();
}
