/*
 * Builds four preference pages and carries edits on them straight to the settings. Where a page
 * shows stored values, its constructor loads the widgets first and connects their change signals
 * afterwards, so opening the page writes nothing. From then on a change runs a slot or lambda that
 * stores it at once, without waiting for OK; the mouse page is text only. The language and
 * performance pages also start with a loading flag that makes their handlers return early, and the
 * performance page raises it again while it resets its controls. Small helpers give the pages
 * their titles, grey notes and ranged number fields.
 */
#include "ui/preferences/app_pages.h"

#include "config/config.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/settings/language_settings.h"
#include "core/video/performance_settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

QLabel* title_label(const QString& text, QWidget* parent, bool coloured = true)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("preferences_page_title"));
    label->setStyleSheet(coloured ? QStringLiteral("color: #6cb0ef; font-weight: bold; font-size: 14px;")
                                  : QStringLiteral("font-weight: bold; font-size: 14px;"));
    return label;
}

// The colour is part of the sheet set here, so a caller that sets its own sheet on the label loses
// the grey and the margin together. A top_margin of zero or less adds no margin rule.
QLabel* note_label(const QString& text, QWidget* parent, int top_margin = 0)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(top_margin > 0 ? QStringLiteral("color: #a0a4a8; margin-top: %1px;").arg(top_margin)
                                        : QStringLiteral("color: #a0a4a8;"));
    return label;
}

// The range also limits later setValue calls: with 5 to 60, a value of 90 is shown as 60, and 60
// is then what the page stores on its next change.
QSpinBox* spin(int low, int high, const QString& suffix, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setSuffix(suffix);
    return box;
}

} // namespace

LanguagePage::LanguagePage(QWidget* parent) : PreferencePage(parent)
{
    setObjectName(QStringLiteral("language_page"));
    auto* column = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("language_list"));
    const QString stored = language_settings::get_language();
    // A stored code that matches no option leaves the first row selected; nothing is written for
    // it until the user picks another row.
    int selected = 0;
    for (const auto& [code, name] : language_settings::OPTIONS()) {
        // Each language is named in itself; only the system row is translated.
        auto* row = new QListWidgetItem(code == QLatin1String("system") ? qh::tr("System default") : name, list);
        // The row carries the language code, because its text may be translated and cannot be
        // matched against the setting.
        row->setData(Qt::UserRole, code);
        // Creating the item with the list as parent has already appended it, so its row is the
        // count less one: the third item makes the count 3 and gets row 2.
        if (code == stored)
            selected = list->count() - 1;
    }
    // Selecting before the signal is connected keeps this from counting as a choice by the user.
    list->setCurrentRow(selected);
    // As tall as its rows, so the note sits right under them.
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 4);
    column->addWidget(list);
    m_note = note_label(qh::tr("Changing the language takes effect the next time you start QuillHarbor."), this, 6);
    column->addWidget(m_note);
    column->addStretch(1);
    connect(list, &QListWidget::currentRowChanged, this, &LanguagePage::on_row);
    m_loading = false;
}

// Stores the code behind the newly current row and rewrites the note. The comparison is with the
// setting as it stands now, not with the language the program is running in, so going back to the
// earlier language after a change is stored and announced like any other choice.
void LanguagePage::on_row(int row)
{
    // A row of -1, sent when the list has no current row, gives a null item and is ignored by the
    // next test.
    QListWidgetItem* item = list->item(row);
    if (m_loading || !item)
        return;
    const QString code = item->data(Qt::UserRole).toString();
    if (code == language_settings::get_language())
        return;
    language_settings::set_language(code);
    // Translators are installed only at start-up. The page says so where the
    // user is looking; a box of its own would want a second OK before the
    // window's.
    m_note->setText(qh::tr("QuillHarbor will switch to {language} after you restart.",
                           {{QStringLiteral("language"), item->text()}}));
}

MousePage::MousePage(QWidget* parent) : PreferencePage(parent)
{
    setObjectName(QStringLiteral("mouse_page"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(title_label(qh::tr("Mouse"), this));
    // The macro only marks the literals for translation and leaves them as they are; the loop
    // below looks each one up with qh::tr when the page is built.
    const std::pair<const char*, const char*> lines[] = {
        {QT_TRANSLATE_NOOP("QuillHarbor", "Wheel"), QT_TRANSLATE_NOOP("QuillHarbor", "Zoom in / out")},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Middle-drag / Space-drag"),
         QT_TRANSLATE_NOOP("QuillHarbor", "Pan the canvas")},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Right-click"),
         QT_TRANSLATE_NOOP("QuillHarbor", "Cancel the active drawing tool")},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Shift"),
         QT_TRANSLATE_NOOP("QuillHarbor", "Rubber-band select (Select mode)")},
    };
    for (const auto& [gesture, action] : lines)
        column->addWidget(new QLabel(
            qh::tr("• {gesture} — {action}",
                   {{QStringLiteral("gesture"), qh::tr(gesture)}, {QStringLiteral("action"), qh::tr(action)}}),
            this));
    column->addWidget(note_label(qh::tr("Mouse customization is coming in a later update."), this, 8));
    column->addStretch(1);
}

PerformancePage::PerformancePage(QWidget* parent) : PreferencePage(parent)
{
    setObjectName(QStringLiteral("performance_page"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    mode_box = new QComboBox(this);
    mode_box->setObjectName(QStringLiteral("performance_mode_box"));
    // The first string of each pair is the value kept in the settings and must stay untranslated;
    // the second is what the user reads. The first row also serves as the fallback in fill(), and
    // "adaptive" is the key follow_mode() tests for.
    const std::pair<const char*, const char*> modes[] = {
        {"adaptive", QT_TRANSLATE_NOOP("QuillHarbor", "Adaptive (balance on CPU/GPU load)")},
        {"full", QT_TRANSLATE_NOOP("QuillHarbor", "Full rate (capable GPU only)")},
        {"30", QT_TRANSLATE_NOOP("QuillHarbor", "Fixed 30 fps")},
        {"15", QT_TRANSLATE_NOOP("QuillHarbor", "Fixed 15 fps")},
    };
    for (const auto& [key, text] : modes)
        mode_box->addItem(qh::tr(text), QString::fromLatin1(key));
    form->addRow(qh::tr("Canvas redraw"), mode_box);
    preview_box = spin(5, 60, QStringLiteral(" fps"), this);
    form->addRow(qh::tr("Projector / preview"), preview_box);

    adaptive_group = new QGroupBox(qh::tr("Adaptive balancing"), this);
    auto* adaptive = new QFormLayout(adaptive_group);
    ceiling_box = spin(5, 60, QStringLiteral(" fps"), adaptive_group);
    floor_box = spin(5, 60, QStringLiteral(" fps"), adaptive_group);
    high_box = spin(10, 100, QStringLiteral(" %"), adaptive_group);
    low_box = spin(10, 100, QStringLiteral(" %"), adaptive_group);
    interval_box = spin(1, 30, QStringLiteral(" s"), adaptive_group);
    adaptive->addRow(qh::tr("Ceiling (headroom)"), ceiling_box);
    adaptive->addRow(qh::tr("Floor (under load)"), floor_box);
    adaptive->addRow(qh::tr("Ease off above"), high_box);
    adaptive->addRow(qh::tr("Restore below"), low_box);
    adaptive->addRow(qh::tr("Sample every"), interval_box);
    column->addWidget(adaptive_group);

    // All the boxes must exist by now, since fill() writes to every one of them.
    fill();
    // Both come from the start-up probe's cache: querying the adapter here
    // would hold the window while the page opens.
    const QString cap = graphics_probe::is_capable() ? qh::tr("capable — full rate available") : qh::tr("throttled");
    const std::optional<QStringList> names = graphics_probe::probed_names();
    // No probe result and an empty list of names both read as unknown; several adapters are joined
    // with commas.
    const QString gpu = names && !names->isEmpty() ? names->join(QStringLiteral(", ")) : qh::tr("unknown");
    gpu_label = note_label(
        qh::tr("Detected GPU: {gpu}  ({cap})", {{QStringLiteral("gpu"), gpu}, {QStringLiteral("cap"), cap}}), this, 6);
    // Replaces the sheet note_label set, which keeps the margin of 6 pixels but drops the grey, so
    // the adapter line has the normal text colour.
    gpu_label->setStyleSheet(QStringLiteral("margin-top: 6px;"));
    column->addWidget(gpu_label);
    column->addWidget(note_label(
        qh::tr("Adaptive drops the canvas toward the floor when CPU/GPU/memory load is high and restores the ceiling "
               "(full rate on a capable GPU) when there's headroom. The projector cap keeps courtroom output cheap."),
        this));
    restore_button = new QPushButton(qh::tr("Restore defaults"), this);
    column->addWidget(restore_button, 0, Qt::AlignLeft);
    column->addStretch(1);

    // All the value controls share one slot, which reads every control again and so needs neither
    // the new value nor the sender.
    connect(mode_box, &QComboBox::currentIndexChanged, this, &PerformancePage::store_all);
    for (QSpinBox* box : {preview_box, ceiling_box, floor_box, high_box, low_box, interval_box})
        connect(box, &QSpinBox::valueChanged, this, &PerformancePage::store_all);
    connect(restore_button, &QPushButton::clicked, this, &PerformancePage::restore_defaults);
    m_loading = false;
    // The signals were not connected while fill() ran, so the adaptive group has to be matched to
    // the loaded mode here.
    follow_mode();
}

// Copies the settings into the controls. Once the signals are connected, each setter that changes
// a value calls store_all(), so a caller must hold m_loading true around this.
void PerformancePage::fill()
{
    const int row = mode_box->findData(performance_settings::get_canvas_mode());
    // A stored mode without a row gives -1 and falls back to the first entry, adaptive. Passing -1
    // on would leave the box with no selection and its data empty, and the next store_all() would
    // save that as the mode.
    mode_box->setCurrentIndex(row >= 0 ? row : 0);
    preview_box->setValue(performance_settings::get_preview_fps());
    ceiling_box->setValue(performance_settings::get_adapt_ceiling());
    floor_box->setValue(performance_settings::get_adapt_floor());
    high_box->setValue(performance_settings::get_adapt_high());
    low_box->setValue(performance_settings::get_adapt_low());
    interval_box->setValue(performance_settings::get_adapt_interval());
}

// Enables the adaptive group, and with it the boxes inside, only in adaptive mode. Disabled boxes
// keep their values, and store_all() still writes them, so they are there when the user returns to
// adaptive.
void PerformancePage::follow_mode()
{
    adaptive_group->setEnabled(mode_box->currentData().toString() == QLatin1String("adaptive"));
}

void PerformancePage::store_all()
{
    if (m_loading)
        return;
    // No relation between the values is enforced: they are stored as entered.
    performance_settings::set_canvas_mode(mode_box->currentData().toString());
    performance_settings::set_value(performance_settings::PREVIEW_FPS, preview_box->value());
    performance_settings::set_value(performance_settings::ADAPT_CEILING, ceiling_box->value());
    performance_settings::set_value(performance_settings::ADAPT_FLOOR, floor_box->value());
    performance_settings::set_value(performance_settings::ADAPT_HIGH, high_box->value());
    performance_settings::set_value(performance_settings::ADAPT_LOW, low_box->value());
    performance_settings::set_value(performance_settings::ADAPT_INTERVAL, interval_box->value());
    follow_mode();
    // Comes after the last write, so that the running side is told once, when the whole set is
    // stored.
    performance_settings::apply_to_running();
}

// Resets the stored values first and then reloads the controls from them.
void PerformancePage::restore_defaults()
{
    performance_settings::restore_defaults();
    // Without the flag, the first control that fill() changes would run store_all() while the
    // others still show old values, and those would overwrite the defaults just restored.
    m_loading = true;
    fill();
    m_loading = false;
    // The flag also kept store_all() from doing these last two steps, so they are done once here.
    follow_mode();
    performance_settings::apply_to_running();
}

PrivacyPage::PrivacyPage(QWidget* parent) : PreferencePage(parent)
{
    setObjectName(QStringLiteral("privacy_page"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(title_label(qh::tr("Privacy"), this, false));
    auto* form = new QFormLayout;
    column->addLayout(form);
    crash_box = new QComboBox(this);
    crash_box->setObjectName(QStringLiteral("crash_report_box"));
    // The data string, not the translated text or the row number, is what gets stored, so rows can
    // be reworded or moved without changing the meaning of a saved choice.
    crash_box->addItem(qh::tr("Never send crash reports"), QStringLiteral("never"));
    crash_box->addItem(qh::tr("Ask me before sending (recommended)"), QStringLiteral("ask"));
    crash_box->addItem(qh::tr("Send automatically"), QStringLiteral("auto"));
    crash_box->setCurrentIndex(crash_box->findData(diagnostics_settings::crash_reporting_mode()));
    form->addRow(qh::tr("Crash reports:"), crash_box);
    column->addWidget(note_label(
        qh::tr("After an unexpected shutdown, QuillHarbor can send an anonymous diagnostic report to help us fix "
               "problems. File paths and personal identifiers are stripped, and in Ask mode you can review the report "
               "before it is sent. Case files are never included."),
        this));
    usage_box = new QCheckBox(qh::tr("Share anonymous usage statistics"), this);
    usage_box->setChecked(diagnostics_settings::usage_enabled());
    column->addWidget(usage_box);
    column->addWidget(
        note_label(qh::tr("Usage statistics are anonymous counts of which features and panels are used, to help us "
                          "prioritize improvements. Case data is never included."),
                   this));
    column->addStretch(1);

    // Connected after both controls were loaded, so showing the saved consent never counts as
    // giving or withdrawing it.
    connect(crash_box, &QComboBox::currentIndexChanged, this,
            [this] { diagnostics_settings::set_crash_reporting_mode(crash_box->currentData().toString()); });
    connect(usage_box, &QCheckBox::toggled, this, [](bool on) {
        diagnostics_settings::set_usage_enabled(on);
        // Counts not yet sent go with the consent; a missing file is fine.
        if (!on)
            QFile::remove(diagnostics_settings::usage_json_path());
    });
}
