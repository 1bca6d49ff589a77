/*
 * Lets the user set how projector captions look, with a live preview beside the controls. Line
 * count, layout, sizes and colours go through store(), which writes one key and calls refresh();
 * that reads the settings back and hands the same style to the preview and, if there is one, to
 * the projector manager. The switch for showing captions has its own handler, because it changes
 * neither the style nor the preview. A colour button reports a pick through a callback, while
 * setting its colour from code stays silent, so restoring the defaults ends with a refresh of its
 * own.
 */
#include "ui/preferences/captions_page.h"

#include "core/engines/presentation/caption_window.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/caption_settings.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QSpinBox>

#include <algorithm>

namespace {

const QColor WITNESS_AREA(38, 42, 54);
const QColor WITNESS_TEXT(150, 155, 170);

// One replaceable colour chooser shared by all the buttons; while it is empty they open the
// standard dialog. The function object is created on first use and never deleted, so it stays
// valid for as long as the program runs.
std::function<QString(const QString&)>& chooser_slot()
{
    static auto* chooser = new std::function<QString(const QString&)>();
    return *chooser;
}

// A colour key as stored (the swatch shows what the settings hold).
QString stored_text(const char* key, const char* fallback)
{
    // Settings that cannot be opened and a key that is missing or empty all lead to the fallback.
    // Other text is returned unchecked; if it is no colour, the swatch built from it turns out
    // black.
    const std::unique_ptr<QSettings> settings = app_settings();
    const QString text = settings ? settings->value(QLatin1String(key)).toString() : QString();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

CaptionColorButton::CaptionColorButton(const QString& color, std::function<void(const QString&)> on_change,
                                       QWidget* parent)
    : QPushButton(parent), m_on_change(std::move(on_change))
{
    setFixedSize(48, 22);
    set_color(color);
    connect(this, &QPushButton::clicked, this, &CaptionColorButton::choose);
}

// Updates the swatch without calling m_on_change, so the constructor and CaptionsPage::restore()
// can use it without causing a write. The text is kept as given; only the style sheet gets the
// normalised form.
void CaptionColorButton::set_color(const QString& color)
{
    m_color = color;
    setStyleSheet(QStringLiteral("background: %1; border: 1px solid #888;").arg(QColor(color).name()));
}

void CaptionColorButton::set_chooser(std::function<QString(const QString&)> chooser)
{
    chooser_slot() = std::move(chooser);
}

// Asks for a colour and reports it only if the answer is usable. A cancelled dialog becomes an
// empty string, so cancelling, an empty answer and text that is no colour all leave the button and
// the setting as they were.
void CaptionColorButton::choose()
{
    QString picked;
    if (chooser_slot()) {
        picked = chooser_slot()(m_color);
    } else {
        const QColor c = QColorDialog::getColor(QColor(m_color), this, qh::tr("Choose colour"));
        picked = c.isValid() ? c.name(QColor::HexRgb).toLower() : QString();
    }
    if (picked.isEmpty() || !QColor(picked).isValid())
        return;
    // Normalises whatever the chooser returned to lower-case #rrggbb, so "red" is shown, kept and
    // reported as "#ff0000". The callback comes second because it passes on m_color, which this
    // call sets.
    set_color(QColor(picked).name(QColor::HexRgb).toLower());
    if (m_on_change)
        m_on_change(m_color);
}

CaptionPreview::CaptionPreview(QWidget* parent)
    : QWidget(parent),
      m_style(caption_settings::current_style()),
      m_lines(caption_settings::get_line_count()),
      m_layout(caption_settings::get_layout())
{
    setMinimumSize(360, 200);
}

void CaptionPreview::set_style(const CaptionStyle& style, int line_count, const QString& layout)
{
    m_style = style;
    m_lines = line_count;
    m_layout = layout;
    // Only schedules a repaint; several changes in a row, as during a restore, can end in a single
    // one.
    update();
}

// Picks a window of the four sample lines around index 2, which always plays the line being
// spoken. Line counts outside 1 to 4 are clamped.
CaptionState CaptionPreview::sample_state(int line_count, const QString& layout)
{
    // Sample testimony in the user's language, so the preview reads as a
    // transcript of theirs would.
    static const std::pair<const char*, const char*> sample[] = {
        {QT_TRANSLATE_NOOP("QuillHarbor", "Q."),
         QT_TRANSLATE_NOOP("QuillHarbor", "And you saw the vehicle enter the intersection?")},
        {QT_TRANSLATE_NOOP("QuillHarbor", "A."), QT_TRANSLATE_NOOP("QuillHarbor", "Yes.")},
        {QT_TRANSLATE_NOOP("QuillHarbor", "A."),
         QT_TRANSLATE_NOOP("QuillHarbor", "It ran the red light while I was on the sidewalk.")},
        {QT_TRANSLATE_NOOP("QuillHarbor", "Q."), QT_TRANSLATE_NOOP("QuillHarbor", "What did you do next?")},
    };
    const int n = std::clamp(line_count, 1, 4);
    int start = 0;
    int count = 0;
    if (layout == QLatin1String(caption_window::LAYOUT_CENTERED)) {
        const int before = (n - 1) / 2;
        start = std::max(0, std::min(2 - before, 4 - n));
        count = n;
    } else {
        // Nothing after the spoken line: four lines show three.
        start = std::max(0, 3 - n);
        count = 3 - start;
    }
    CaptionState state;
    for (int i = start; i < start + count && i < 4; ++i)
        state.lines.append({qh::tr(sample[i].second), qh::tr(sample[i].first), i == 2});
    return state;
}

void CaptionPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The band is worked out from the widget's own size at each paint, so the preview keeps its
    // proportions when resized. The picture takes the height that is left: with a widget 200 high
    // and a band of 50, it gets 150.
    const QRect band = frame_geometry::caption_band_rect(rect(), true, m_style.band_fraction);
    // A stand-in for the deposition picture the band sits under.
    const QRect video(0, 0, width(), height() - band.height());
    painter.fillRect(video, WITNESS_AREA);
    painter.setPen(WITNESS_TEXT);
    painter.drawText(video, Qt::AlignCenter, qh::tr("[ witness video ]"));
    painter.fillRect(band, m_style.band_color);
    caption_window::paint_caption(painter, band, shown(), m_style);
}

CaptionsPage::CaptionsPage(QWidget* parent) : PreferencePage(parent)
{
    setObjectName(QStringLiteral("captions_page"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(qh::tr("Projector Captions"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    title->setFont(bold);
    column->addWidget(title);

    auto* form = new QFormLayout;
    enabled_box = new QCheckBox(qh::tr("Show captions by default"), this);
    enabled_box->setChecked(caption_settings::get_enabled());
    form->addRow(enabled_box);
    lines_box = new QSpinBox(this);
    lines_box->setRange(caption_settings::LINE_COUNT_RANGE.first, caption_settings::LINE_COUNT_RANGE.second);
    lines_box->setValue(caption_settings::get_line_count());
    form->addRow(qh::tr("Lines shown"), lines_box);
    layout_box = new QComboBox(this);
    layout_box->addItem(qh::tr("Current line at bottom (scroll-up)"),
                        QString::fromLatin1(caption_window::LAYOUT_BOTTOM));
    layout_box->addItem(qh::tr("Current line centered"), QString::fromLatin1(caption_window::LAYOUT_CENTERED));
    // A stored layout that matches no entry gives -1, which becomes the first entry, current line
    // at bottom.
    layout_box->setCurrentIndex(std::max(0, layout_box->findData(caption_settings::get_layout())));
    form->addRow(qh::tr("Layout"), layout_box);
    band_box = new QSpinBox(this);
    band_box->setRange(caption_settings::BAND_PCT_RANGE.first, caption_settings::BAND_PCT_RANGE.second);
    band_box->setSuffix(QStringLiteral(" %"));
    band_box->setValue(caption_settings::get_band_pct());
    form->addRow(qh::tr("Band height"), band_box);
    font_box = new QSpinBox(this);
    font_box->setRange(caption_settings::FONT_PCT_RANGE.first, caption_settings::FONT_PCT_RANGE.second);
    font_box->setSingleStep(10);
    font_box->setSuffix(QStringLiteral(" %"));
    font_box->setValue(caption_settings::get_font_pct());
    form->addRow(qh::tr("Font size"), font_box);
    auto colour = [this](const char* key, const char* fallback) {
        // The callback outlives this call, so it captures its own copy of the key rather than the
        // lambda's parameter.
        const QString k = QString::fromLatin1(key);
        return new CaptionColorButton(
            stored_text(key, fallback), [this, k](const QString& c) { store(k, c); }, this);
    };
    band_color = colour("captions/band_color", "#08080A");
    current_color = colour("captions/current_color", "#FFFFFF");
    prior_color = colour("captions/prior_color", "#96989E");
    form->addRow(qh::tr("Band colour"), band_color);
    form->addRow(qh::tr("Current line"), current_color);
    form->addRow(qh::tr("Prior lines"), prior_color);
    column->addLayout(form);
    column->addWidget(new QLabel(qh::tr("Preview"), this));
    preview = new CaptionPreview(this);
    column->addWidget(preview, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    restore_button = new QPushButton(qh::tr("Restore defaults"), this);
    row->addWidget(restore_button);
    column->addLayout(row);

    // Bypasses store(): the projector is told directly whether to show captions, and it may not
    // exist.
    connect(enabled_box, &QCheckBox::toggled, this, [this](bool on) {
        caption_settings::set_value(QStringLiteral("captions/enabled"), on);
        if (ProjectorManager* projector = context().projector_manager)
            projector->set_captions_enabled(on);
    });
    connect(lines_box, &QSpinBox::valueChanged, this,
            [this](int v) { store(QStringLiteral("captions/line_count"), v); });
    connect(layout_box, &QComboBox::currentIndexChanged, this,
            [this](int) { store(QStringLiteral("captions/layout"), layout_box->currentData()); });
    connect(band_box, &QSpinBox::valueChanged, this, [this](int v) { store(QStringLiteral("captions/band_pct"), v); });
    connect(font_box, &QSpinBox::valueChanged, this, [this](int v) { store(QStringLiteral("captions/font_pct"), v); });
    connect(restore_button, &QPushButton::clicked, this, &CaptionsPage::restore);
    // Opens store() for use; the refresh that follows brings the preview and any projector in line
    // with the settings as the page opens.
    built = true;
    refresh();
}

void CaptionsPage::store(const QString& key, const QVariant& value)
{
    if (!built)
        return;
    caption_settings::set_value(key, value);
    refresh();
}

// Reads the settings back instead of the controls, so the preview and the projector show what was
// really stored.
void CaptionsPage::refresh()
{
    const CaptionStyle style = caption_settings::current_style();
    const int lines = caption_settings::get_line_count();
    const QString layout = caption_settings::get_layout();
    preview->set_style(style, lines, layout);
    if (ProjectorManager* projector = context().projector_manager)
        projector->set_caption_style(style, lines, layout);
}

// Resets the settings first, since every line after that reads them. The boxes that change send
// their usual signals and store the default they were just given. This needs no guard, because
// each handler writes only its own key.
void CaptionsPage::restore()
{
    caption_settings::restore_defaults();
    enabled_box->setChecked(caption_settings::get_enabled());
    lines_box->setValue(caption_settings::get_line_count());
    layout_box->setCurrentIndex(std::max(0, layout_box->findData(caption_settings::get_layout())));
    band_box->setValue(caption_settings::get_band_pct());
    font_box->setValue(caption_settings::get_font_pct());
    band_color->set_color(stored_text("captions/band_color", "#08080A"));
    current_color->set_color(stored_text("captions/current_color", "#FFFFFF"));
    prior_color->set_color(stored_text("captions/prior_color", "#96989E"));
    // Needed for the colours, whose buttons send nothing when set from code; if only they differed
    // from the defaults, no other refresh would run.
    refresh();
}
