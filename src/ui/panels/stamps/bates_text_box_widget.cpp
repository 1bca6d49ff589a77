/*
 * Lays out five Bates run controls in a wrapping row or a stacked form and trades whole settings
 * records with a manager. A change in any control goes through emit_changed, which sends all five
 * values, not just the edited one. Records coming in go through set_properties, which shows them
 * with the controls' signals blocked, so showing a record never counts as an edit. The constructor
 * ends by seeding the controls from the open case, and a later bind replaces those values with the
 * manager's record.
 */
#include "ui/panels/stamps/bates_text_box_widget.h"

#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/stamps/bates_manager.h"
#include "core/storage/database_manager.h"

#include "ui/widgets/layouts/flow_bar.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace {

const QString CONTROL_STYLE = QStringLiteral("background: #333; color: white; border: 1px solid #555; padding: 2px;");

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #DDD; font-style: italic;"));
    return l;
}

QSpinBox* spin(int low, int high, int value, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    // The range comes before the value because setValue clamps to the range in force. A new spin
    // box runs from 0 to 99, so 500 set first would stay at 99.
    s->setRange(low, high);
    s->setValue(value);
    s->setStyleSheet(CONTROL_STYLE);
    return s;
}

QLineEdit* edit(const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setFixedWidth(80);
    e->setStyleSheet(CONTROL_STYLE);
    return e;
}

// Clamps in 64 bits and narrows afterwards. Cast to int first, 5000000000 would typically wrap to
// 705032704 and could pass for a valid number; clamped first, it becomes the box's maximum.
int in_range(const QSpinBox* box, qint64 value)
{
    return int(std::clamp<qint64>(value, box->minimum(), box->maximum()));
}

} // namespace

BatesTextBoxWidget::BatesTextBoxWidget(QWidget* parent, Arrangement arrangement) : QWidget(parent)
{
    // These first values matter beyond display: load_case_defaults reads them back through
    // settings() as the base it lays the case's defaults over.
    m_digits = spin(BatesRunSettings::MIN_DIGITS, BatesRunSettings::MAX_DIGITS, 6, this);
    m_start = spin(int(BatesRunSettings::MIN_START), int(BatesRunSettings::MAX_START), 1, this);
    m_increment = spin(int(BatesRunSettings::MIN_INCREMENT), int(BatesRunSettings::MAX_INCREMENT), 1, this);
    m_prefix = edit(QStringLiteral("Bates"), this);
    m_suffix = edit(QString(), this);
    m_digits->setObjectName(QStringLiteral("bates_digits"));
    m_start->setObjectName(QStringLiteral("bates_start_number"));
    m_increment->setObjectName(QStringLiteral("bates_increment"));
    m_prefix->setObjectName(QStringLiteral("bates_prefix"));
    m_suffix->setObjectName(QStringLiteral("bates_suffix"));
    // Both arrangements walk this table, so its order is the order on screen.
    const std::pair<QString, QWidget*> fields[] = {{qh::tr("Digits:"), m_digits},
                                                   {qh::tr("Start Number:"), m_start},
                                                   {qh::tr("Increment:"), m_increment},
                                                   {qh::tr("Prefix:"), m_prefix},
                                                   {qh::tr("Suffix:"), m_suffix}};
    if (arrangement == Arrangement::Stacked) {
        auto* form = new QFormLayout(this);
        form->setContentsMargins(0, 0, 0, 0);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        for (const auto& [text, field] : fields)
            form->addRow(label(text, this), field);
    } else {
        // One line where there is room; a narrow bar wraps it, each label
        // staying beside its field.
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto* flow = new FlowBar(this, 10, 4);
        row->addWidget(flow);
        for (const auto& [text, field] : fields) {
            auto* pair = new QWidget(flow);
            auto* pair_row = new QHBoxLayout(pair);
            pair_row->setContentsMargins(0, 0, 0, 0);
            pair_row->setSpacing(10);
            pair_row->addWidget(label(text, pair));
            // The field was created as a child of the whole widget. It moves into the pair so that
            // label and field wrap as one unit.
            field->setParent(pair);
            pair_row->addWidget(field);
            flow->add(pair);
        }
    }

    // Connected after the controls hold their first values, so building them announces nothing.
    for (QSpinBox* box : {m_digits, m_start, m_increment})
        connect(box, &QSpinBox::valueChanged, this, &BatesTextBoxWidget::emit_changed);
    for (QLineEdit* e : {m_prefix, m_suffix})
        connect(e, &QLineEdit::textChanged, this, &BatesTextBoxWidget::emit_changed);
    load_case_defaults();
}

// settings() parses this same map with from_map, so a key renamed here must also change there.
QVariantMap BatesTextBoxWidget::get_properties() const
{
    return {{QStringLiteral("digits"), m_digits->value()},
            {QStringLiteral("start_number"), m_start->value()},
            {QStringLiteral("increment"), m_increment->value()},
            {QStringLiteral("prefix"), m_prefix->text()},
            {QStringLiteral("suffix"), m_suffix->text()}};
}

void BatesTextBoxWidget::emit_changed() { emit properties_changed(get_properties()); }

void BatesTextBoxWidget::set_properties(const QVariantMap& record)
{
    const BatesRunSettings s = BatesRunSettings::from_map(record);
    // Without the blockers each setter would emit a half-updated record: going from digits 6,
    // start 1 to digits 8, start 100 would first announce 8 with start 1, and a bound manager
    // would receive that mix.
    const QSignalBlocker b1(m_digits), b2(m_start), b3(m_increment), b4(m_prefix), b5(m_suffix);
    m_digits->setValue(in_range(m_digits, s.digits));
    m_start->setValue(in_range(m_start, s.start_number));
    m_increment->setValue(in_range(m_increment, s.increment));
    // A typed text keeps its cursor when the record comes back unchanged.
    if (m_prefix->text() != s.prefix)
        m_prefix->setText(s.prefix);
    if (m_suffix->text() != s.suffix)
        m_suffix->setText(s.suffix);
}

void BatesTextBoxWidget::load_case_defaults()
{
    DatabaseManager* db = context().database_manager;
    // With no database or no open project every lookup answers nullopt, so no case value is
    // supplied for any key.
    const BatesRunSettings seeded = settings().with_case_defaults([db](const QString& key) -> std::optional<QString> {
        return db && db->has_project() ? db->get_project_meta(key) : std::nullopt;
    });
    set_properties(seeded.to_map());
}

void BatesTextBoxWidget::bind(BatesManager* manager)
{
    if (!manager)
        return;
    // The manager's record is shown before anything is connected, so the case defaults seeded at
    // construction do not overwrite it.
    set_properties(manager->run_settings().to_map());
    connect(this, &BatesTextBoxWidget::properties_changed, manager, &BatesManager::on_bates_properties_changed,
            Qt::UniqueConnection);
    // The way back from the manager. If it answers an edit with this signal, the round ends in
    // set_properties, which emits nothing. The unique connections keep a repeated bind to the same
    // manager from delivering each change twice.
    connect(manager, &BatesManager::run_settings_changed, this, &BatesTextBoxWidget::set_properties,
            Qt::UniqueConnection);
}
