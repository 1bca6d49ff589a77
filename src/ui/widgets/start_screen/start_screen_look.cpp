/*
 * Converts colours and style sheets written for the dark theme into their light form and keeps
 * widgets in step with theme changes. One table maps each dark colour to its counterpart; face
 * looks up a single colour and face_sheet each one found in a sheet. set_sheet stores the dark
 * text on the widget itself, and its callback starts from that text at every change. The displayed
 * sheet could not serve as the source, since two dark greys, #757575 and #767676, share the light
 * #676c74 and could not be told apart again.
 */
#include "ui/widgets/start_screen/start_screen_look.h"

#include "ui/widgets/start_screen/start_screen_palette.h"
#include "ui/widgets/theme/centre_look.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

namespace start_screen {

namespace {

// The dark source of the widget's sheet, and a mark that its theme callback is already registered.
constexpr const char* DARK_SHEET_PROPERTY = "qh_start_dark_sheet";
constexpr const char* FOLLOWS_PROPERTY = "qh_start_follows_theme";

// Dark colour to its light counterpart. The blues of selection and of the
// accent buttons read on both faces and stay.
const QHash<QString, QString>& counterparts()
{
    // Keys must be in lower case, as light_of lowers its argument before the lookup. Palette names
    // with the same value share one entry: LIST_BG is covered by PANEL_BG.
    static const QHash<QString, QString> table{
        {QLatin1String(BG), QStringLiteral("#eef0f3")},
        {QLatin1String(PANEL_BG), QStringLiteral("#f7f8fa")},
        {QLatin1String(LEFT_BG), QStringLiteral("#e6e9ed")},
        {QLatin1String(BTN_HOVER), QStringLiteral("#dadee4")},
        {QLatin1String(BTN_SELECTED), QStringLiteral("#d0d6de")},
        {QLatin1String(DIVIDER), QStringLiteral("#cfd3d9")},
        {QLatin1String(INPUT_BG), QStringLiteral("#ffffff")},
        {QLatin1String(INPUT_BORDER), QStringLiteral("#b7bcc4")},
        {QLatin1String(TEXT), QStringLiteral("#25282c")},
        {QLatin1String(TEXT_MUTED), QStringLiteral("#676c74")},
        {QLatin1String(TEXT_ACCENT), QStringLiteral("#0a6ab0")},
        {QLatin1String(ICON_DEFAULT), QStringLiteral("#676c74")},
        {QLatin1String(ICON_SELECTED), QStringLiteral("#15181b")},
        {QLatin1String(ICON_HEADER), QStringLiteral("#5d626a")},
        {QLatin1String(LIST_HOVER), QStringLiteral("#d9e8f6")},
        {QLatin1String(LIST_SEL), QStringLiteral("#c2dbf3")},
        {QLatin1String(CLOUD_BG), QStringLiteral("#f0f2f5")},
        {QLatin1String(CLOUD_BORDER), QStringLiteral("#c6cbd2")},
        {QLatin1String(CLOUD_HOVER), QStringLiteral("#e2e6eb")},
        // Colours the pages write out themselves.
        {QStringLiteral("#e06c6c"), QStringLiteral("#c62828")},
        {QStringLiteral("#6a6a6a"), QStringLiteral("#9aa0a8")},
        // The purge page's shred (red) and scrub (blue) buttons.
        {QStringLiteral("#3a1f1f"), QStringLiteral("#fbe5e3")},
        {QStringLiteral("#4a2525"), QStringLiteral("#f6d2ce")},
        {QStringLiteral("#5c2b2b"), QStringLiteral("#e3aaa4")},
        {QStringLiteral("#ff8a80"), QStringLiteral("#b3261e")},
        {QStringLiteral("#1f2f3a"), QStringLiteral("#e2eef7")},
        {QStringLiteral("#253a4a"), QStringLiteral("#d0e4f3")},
        {QStringLiteral("#2b4a5c"), QStringLiteral("#9fc4e0")},
        {QStringLiteral("#80d8ff"), QStringLiteral("#0b5c8c")},
    };
    return table;
}

QString light_of(const QString& dark) { return counterparts().value(dark.toLower(), dark); }

} // namespace

bool light_faces() { return centre_look::light(); }

// White is converted here, so ICON_SELECTED becomes #15181b in painted icons, while face_sheet
// leaves it white.
QColor face(const char* dark)
{
    const QString written = QLatin1String(dark);
    return QColor(light_faces() ? light_of(written) : written);
}

QString face_sheet(const QString& dark_sheet)
{
    if (!light_faces())
        return dark_sheet;
    // White on an accent button stays white, so white is never looked up.
    static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{6}(?![0-9a-fA-F])"));
    // Copies the text between matches unchanged and puts the counterpart in place of each colour:
    // "color: #D0D0D0;" becomes "color: #25282c;". The result is not scanned again, so a colour is
    // replaced at most once. Colours of three or eight digits do not match and pass through.
    QString out;
    out.reserve(dark_sheet.size());
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = colour.globalMatch(dark_sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(dark_sheet).mid(from, m.capturedStart() - from);
        const QString found = m.captured();
        out += found.compare(QLatin1String(ICON_SELECTED), Qt::CaseInsensitive) == 0 ? found : light_of(found);
        from = m.capturedEnd();
    }
    out += QStringView(dark_sheet).mid(from);
    return out;
}

void set_sheet(QWidget* widget, const QString& dark_sheet)
{
    if (!widget)
        return;
    // Stored before anything else, because the callback reads the property when the theme changes
    // and so picks up the latest sheet.
    widget->setProperty(DARK_SHEET_PROPERTY, dark_sheet);
    widget->setStyleSheet(face_sheet(dark_sheet));
    // A later call only replaces the sheet; registering again would restyle the widget several
    // times for one change.
    if (widget->property(FOLLOWS_PROPERTY).toBool())
        return;
    widget->setProperty(FOLLOWS_PROPERTY, true);
    centre_look::on_change(widget, [widget](bool) {
        widget->setStyleSheet(face_sheet(widget->property(DARK_SHEET_PROPERTY).toString()));
    });
}

QString dark_sheet(const QWidget* widget)
{
    if (!widget)
        return {};
    const QVariant kept = widget->property(DARK_SHEET_PROPERTY);
    // An empty sheet that was set on purpose is still a valid property and is returned as empty.
    return kept.isValid() ? kept.toString() : widget->styleSheet();
}

void repaint_on_theme(QWidget* widget)
{
    // No mark is kept here, so each call registers another repaint; one call per widget is enough.
    if (widget)
        centre_look::on_change(widget, [widget](bool) { widget->update(); });
}

} // namespace start_screen
