// The Paintbrushes panel over the shared controls: every intermediate text
// of the size field counts within 1..500, the field shows the size as an
// integer, the type buttons are exclusive and follow the controls, and
// showing the state never writes it back.
#include "core/image_tools/paintbrush_controls.h"
#include "ui/panels/paintbrushes/paintbrushes_panel.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/inputs/labeled_input.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(PaintbrushesPanel, TypedSizesCountWhileTypingAndOnlyWithinRange)
{
    struct Case
    {
        const char* typed;
        double size;
        const char* shown;
    };
    const Case cases[] = {
        {"501", 50.0, "501"}, // 5, then 50; 501 is ignored and left in the field
        {"0", 20.0, "0"},     {"7.5", 7.5, "7"}, {"abc", 20.0, "abc"}, {"500", 500.0, "500"},
    };
    for (const Case& c : cases) {
        PaintbrushControls controls;
        PaintbrushesPanel panel(&controls);
        QLineEdit* field = panel.size_input()->lineEdit();
        field->clear();
        QTest::keyClicks(field, QLatin1String(c.typed));
        EXPECT_EQ(controls.size(), c.size) << c.typed;
        EXPECT_EQ(field->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST(PaintbrushesPanel, TypeButtonsAreExclusiveAndFollowTheControls)
{
    PaintbrushControls controls;
    PaintbrushesPanel panel(&controls);
    EXPECT_EQ(panel.objectName(), QStringLiteral("PaintbrushesPanel"));
    EXPECT_EQ(panel.size_input()->text(), QStringLiteral("20"));
    const QStringList types = PaintbrushControls::brush_types();
    for (const QString& type : types)
        EXPECT_FALSE(panel.type_button(type)->isChecked()) << type.toStdString();

    QTest::mouseClick(panel.type_button(QStringLiteral("flat")), Qt::LeftButton);
    EXPECT_EQ(controls.paintbrush_type(), QStringLiteral("flat"));

    QSignalSpy spy(&controls, &PaintbrushControls::settings_changed);
    controls.set_paintbrush_type(QStringLiteral("calligraphy"));
    controls.set_size(42);
    EXPECT_EQ(spy.count(), 2) << "showing the state wrote nothing back";
    for (const QString& type : types)
        EXPECT_EQ(panel.type_button(type)->isChecked(), type == QLatin1String("calligraphy")) << type.toStdString();
    EXPECT_EQ(panel.size_input()->text(), QStringLiteral("42"));
    controls.set_paintbrush_type(QString());
    for (const QString& type : types)
        EXPECT_FALSE(panel.type_button(type)->isChecked()) << "no type: none checked";
}
