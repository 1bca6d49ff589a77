#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/buttons/default_checkbox.h"
#include "ui/widgets/buttons/default_slider.h"
#include "ui/widgets/buttons/setup_check.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

bool close_to(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
        std::abs(a.blue() - b.blue()) <= 6;
}

QIcon solid_icon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Clicks the arrow part and reports whether the menu came up; the menu runs
// modally, so it is closed from inside its own loop.
bool arrow_opens(DefaultBtnDropdown& button, QMenu* expected)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = open == expected && open->isVisible();
        if (open)
            open->close();
    });
    QTest::mouseClick(button.dropdown_button, Qt::LeftButton);
    return shown;
}

} // namespace

TEST(DefaultButton, ShortCaptionsGiveWayToTheIcon)
{
    const struct
    {
        const char* caption;
        bool with_icon;
        const char* text_after;
        int icon_size;
    } cases[] = {
        {"P1", true, "", 20},
        {"A", true, "", 20},
        {"Load", true, "Load", 20},
        {"P1", false, "P1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        DefaultButton button(QString::fromLatin1(c.caption));
        const QSize before = button.iconSize();
        button.set_icon(c.with_icon ? solid_icon() : QIcon());
        EXPECT_EQ(button.text(), QString::fromLatin1(c.text_after));
        EXPECT_EQ(button.iconSize(), c.icon_size < 0 ? before : QSize(c.icon_size, c.icon_size));
        EXPECT_EQ(button.icon().isNull(), !c.with_icon);
    }

    DefaultButton plain(QStringLiteral("Go"));
    plain.setIcon(solid_icon());
    EXPECT_EQ(plain.iconSize(), QSize(24, 24));
    EXPECT_EQ(plain.text(), QStringLiteral("Go"));
    EXPECT_TRUE(plain.styleSheet().contains(QStringLiteral("rgba(61, 139, 253, 110)")));
}

TEST(DefaultBtnDropdown, FixedGeometryWhateverTheLayout)
{
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    auto* button = new DefaultBtnDropdown(nullptr, QStringLiteral("Pen"), solid_icon(), QStringLiteral("Draw"),
                                          QStringLiteral("More"), 30, 16, 28);
    row->addWidget(button);
    host.resize(600, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    EXPECT_EQ(button->size(), QSize(47, 28));
    EXPECT_EQ(button->minimumSize(), button->maximumSize());
    EXPECT_EQ(button->main_button->geometry().size(), QSize(30, 28));
    EXPECT_EQ(button->separator->width(), 1);
    EXPECT_EQ(button->dropdown_button->size(), QSize(16, 28));
    EXPECT_EQ(button->dropdown_button->x(), 31);
    EXPECT_EQ(button->main_button->toolTip(), QStringLiteral("Draw"));
    EXPECT_EQ(button->dropdown_button->toolTip(), QStringLiteral("More"));
    EXPECT_EQ(button->main_button->iconSize(), QSize(20, 20));
    EXPECT_FALSE(button->dropdown_button->icon().isNull()); // the staged arrow picture

    DefaultBtnDropdown defaults;
    EXPECT_EQ(defaults.size(), QSize(95, 32));

    button->set_main_icon(solid_icon());
    EXPECT_EQ(button->main_button->iconSize(), QSize(24, 24));
    EXPECT_TRUE(button->main_button->text().isEmpty());
    EXPECT_TRUE(button->main_button->styleSheet().contains(QStringLiteral("padding: 0px")));
}

// The faces are see-through: the words (and the dropdown's arrow) must
// take the theme's text colour or they vanish on a light backdrop.
TEST(DefaultBtnDropdown, WordsAndArrowReadOnEveryTheme)
{
    const struct
    {
        const char* theme;
        QString sheet; // the theme's first rule, as its file gives it
    } themes[] = {
        {"dark", QStringLiteral("QWidget { background-color: #1f2226; color: #e6e6e6; }")},
        {"light", QStringLiteral("QWidget { background-color: #f4f5f7; color: #1d1f22; }")},
        {"default", QString()},
    };
    const QString before = qApp->styleSheet();
    const auto spread = [](const QImage& image, const QRect& area) {
        int lo = 255;
        int hi = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int g = qGray(image.pixel(x, y));
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
        return hi - lo;
    };
    for (const auto& t : themes) {
        qApp->setStyleSheet(t.sheet);
        QWidget host;
        host.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&host);
        auto* split = new DefaultBtnDropdown(&host, QStringLiteral("Grid Off"), {}, {}, {}, 60, 24, 24);
        auto* plain = new DefaultButton(QStringLiteral("+ ADD"));
        plain->setFixedSize(80, 24);
        column->addWidget(split);
        column->addWidget(plain);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const QImage seen = host.grab().toImage();
        const auto inside = [&](QWidget* w) { return QRect(w->mapTo(&host, QPoint(3, 3)), w->size() - QSize(6, 6)); };
        EXPECT_GT(spread(seen, inside(split->main_button)), 110) << t.theme << ": the dropdown's words";
        EXPECT_GT(spread(seen, inside(split->dropdown_button)), 110) << t.theme << ": the dropdown's arrow";
        EXPECT_GT(spread(seen, inside(plain)), 110) << t.theme << ": the button's words";
    }
    qApp->setStyleSheet(before);
}

// A case's set-up boxes sit on the start screen's dark page under every
// theme: the light theme's face for every widget must not paint their light
// words on white.
TEST(SetupCheck, WordsReadOnTheDarkPageUnderTheLightTheme)
{
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #f4f5f7; color: #1d1f22; }"));
    QWidget page;
    page.setStyleSheet(QStringLiteral("QWidget#page { background-color: #1e1e1e; }"));
    page.setObjectName(QStringLiteral("page"));
    page.setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(&page);
    QCheckBox* box = setup_check(QStringLiteral("Automatic Sort Files"), true, &page);
    column->addWidget(box);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage seen = page.grab().toImage();
    // The words' part of the box: the darkest and lightest greys there.
    const QRect words(box->mapTo(&page, QPoint(30, 3)), box->size() - QSize(34, 6));
    int lo = 255;
    int hi = 0;
    for (int y = words.top(); y <= words.bottom(); ++y)
        for (int x = words.left(); x <= words.right(); ++x) {
            lo = std::min(lo, qGray(seen.pixel(x, y)));
            hi = std::max(hi, qGray(seen.pixel(x, y)));
        }
    EXPECT_LT(lo, 60) << "the page's dark face shows behind the words";
    EXPECT_GT(hi - lo, 110) << "the words read";
    qApp->setStyleSheet(before);
}

TEST(DefaultBtnDropdown, MainPartClicksArrowPartOpensTheMenu)
{
    DefaultBtnDropdown button(nullptr, QStringLiteral("Shape"));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &DefaultBtnDropdown::clicked);

    int picked = 0;
    QAction* action = button.add_menu_action(QStringLiteral("Rectangle"), [&] { ++picked; });
    QAction* failing = button.add_menu_action(QStringLiteral("Broken"), [] { throw std::runtime_error("bad"); });
    QAction* separator = button.add_menu_separator();
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(button.menu()->actions(), (QList<QAction*>{action, failing, separator}));

    QTest::mouseClick(button.main_button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    EXPECT_TRUE(arrow_opens(button, button.menu()));
    EXPECT_EQ(clicked.count(), 1);
    action->trigger();
    EXPECT_EQ(picked, 1);
    EXPECT_NO_THROW(failing->trigger());

    // A replacement menu opens from now on; the previous one is kept.
    QMenu* previous = button.menu();
    QMenu replacement;
    replacement.addAction(QStringLiteral("Ellipse"));
    button.set_menu(&replacement);
    EXPECT_TRUE(arrow_opens(button, &replacement));
    EXPECT_EQ(previous->actions().size(), 3);
}

TEST(DefaultBtnDropdown, CheckedStateNeedsCheckable)
{
    DefaultBtnDropdown button;
    button.setChecked(true);
    EXPECT_FALSE(button.isChecked());

    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_TRUE(button.isChecked());
    // The checked colour becomes the base background, not only the :checked one.
    const QString sheet = button.main_button->styleSheet();
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("QPushButton { background-color: rgba(61, 139, 253, 110)")));
    button.setChecked(false);
    EXPECT_TRUE(
        button.main_button->styleSheet().startsWith(QStringLiteral("QPushButton { background-color: transparent")));
    EXPECT_FALSE(button.dropdown_button->styleSheet().contains(QStringLiteral(":checked")));
}

TEST(DefaultSlider, ShowsAndEmitsItsValue)
{
    DefaultSlider slider(QStringLiteral("Op"));
    EXPECT_EQ(slider.value_label->text(), QStringLiteral("100%"));
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(slider.slider->size(), QSize(100, 18));
    EXPECT_EQ(slider.label->minimumWidth(), 30);
    EXPECT_EQ(slider.value_label->width(), 35);
    // The words take the theme's colour: light on a dark theme, dark on a light one.
    for (const auto& [theme, light_words] :
         {std::pair{"QWidget { background-color: #1f2226; color: #e6e6e6; }", true},
          std::pair{"QWidget { background-color: #f4f5f7; color: #1d1f22; }", false}}) {
        QWidget surface;
        surface.setStyleSheet(QString::fromLatin1(theme));
        DefaultSlider themed(QStringLiteral("Alpha"), 0, 100, 100, &surface);
        surface.ensurePolished();
        themed.label->ensurePolished();
        themed.value_label->ensurePolished();
        for (QLabel* words : {themed.label, themed.value_label})
            EXPECT_EQ(words->palette().color(QPalette::WindowText).lightness() > 128, light_words) << theme;
    }

    QSignalSpy changed(&slider, &DefaultSlider::valueChanged);
    slider.slider->setValue(40); // as the user drags
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 40);
    EXPECT_EQ(slider.value_label->text(), QStringLiteral("40%"));

    slider.setValue(40); // unchanged: nothing emitted
    EXPECT_EQ(changed.count(), 1);
    slider.setValue(75);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(slider.value(), 75);
    EXPECT_EQ(slider.value_label->text(), QStringLiteral("75%"));

    // Out of range: the text shows what the slider holds.
    slider.setValue(250);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(slider.value_label->text(), QStringLiteral("100%"));

    DefaultSlider ranged(QStringLiteral("Z"), 10, 50, 5);
    EXPECT_EQ(ranged.value(), 10);
    EXPECT_EQ(ranged.value_label->text(), QStringLiteral("10%"));
}

TEST(Checkboxes, LooksAreFixedInCode)
{
    QCheckBox* check = setup_check(QStringLiteral("Copy files"), true);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), QStringLiteral("Copy files"));
    EXPECT_EQ(check->cursor().shape(), Qt::PointingHandCursor);
    QWidget parent;
    QCheckBox* unchecked = setup_check(QStringLiteral("x"), false, &parent);
    EXPECT_FALSE(unchecked->isChecked());
    EXPECT_EQ(unchecked->parentWidget(), &parent);

    // The checked indicator paints the set-up green whatever the theme says.
    qApp->setStyleSheet(QStringLiteral("QCheckBox::indicator { background: #ff00ff; }"));
    check->resize(140, 24);
    QImage image(check->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    check->render(&image);
    int green = 0;
    int magenta = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 24; ++x) {
            green += close_to(image.pixelColor(x, y), QColor("#2e7d32")) ? 1 : 0;
            magenta += close_to(image.pixelColor(x, y), QColor("#ff00ff")) ? 1 : 0;
        }
    EXPECT_GT(green, 100) << green;
    EXPECT_EQ(magenta, 0);

    DefaultCheckbox light(QStringLiteral("Grid"));
    light.setChecked(true);
    light.resize(100, 24);
    QImage light_image(light.size(), QImage::Format_ARGB32);
    light_image.fill(Qt::black);
    light.render(&light_image);
    int blue = 0;
    for (int y = 0; y < light_image.height(); ++y)
        for (int x = 0; x < 20; ++x)
            blue += close_to(light_image.pixelColor(x, y), QColor("#1976D2")) ? 1 : 0;
    EXPECT_GT(blue, 100) << blue;
    qApp->setStyleSheet(QString());
    delete check;
}

namespace {

// Near-white pixels (the tick) inside the first `columns` columns of a rendering.
int light_pixels(const QImage& image, int columns)
{
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(columns, image.width()); ++x)
            light += image.pixelColor(x, y).lightness() > 240 ? 1 : 0;
    return light;
}

QImage rendering(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background
    return image;
}

} // namespace

// A checked box shows a tick, an unchecked one none; boxes stacked with no
// spacing keep a gap between their indicators.
TEST(Checkboxes, CheckedShowsATickAndStackedBoxesDoNotTouch)
{
    struct Look
    {
        const char* name;
        std::function<QCheckBox*(bool, QWidget*)> make;
        QColor checked;
    };
    const Look looks[] = {
        {"setup", [](bool on, QWidget* parent) { return setup_check(QStringLiteral("Copy"), on, parent); },
         QColor("#2e7d32")},
        {"default",
         [](bool on, QWidget* parent) {
             auto* box = new DefaultCheckbox(QStringLiteral("Grid"), parent);
             box->setChecked(on);
             return box;
         },
         QColor("#1976D2")},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QCheckBox*> boxes;
        for (bool on : {true, true, false, true}) {
            boxes << look.make(on, &column);
            // Small text, so that the indicator alone decides the height.
            boxes.last()->setStyleSheet(boxes.last()->styleSheet() + QStringLiteral("QCheckBox { font-size: 6px; }"));
            layout->addWidget(boxes.last());
        }
        column.resize(200, column.sizeHint().height());
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

        EXPECT_GT(light_pixels(rendering(*boxes[0]), 20), 6) << "no tick";
        EXPECT_EQ(light_pixels(rendering(*boxes[2]), 20), 0);

        // Down a column through the indicators: three separate runs of the
        // checked colour with a gap of at least 4 px between them.
        const QImage image = rendering(column);
        int x = -1;
        for (int c = 0; c < 24 && x < 0; ++c)
            if (close_to(image.pixelColor(c, boxes[0]->geometry().center().y()), look.checked))
                x = c;
        ASSERT_GE(x, 0);
        QList<int> run_starts, run_ends;
        bool inside = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool hit = close_to(image.pixelColor(x, y), look.checked);
            if (hit && !inside)
                run_starts << y;
            if (!hit && inside)
                run_ends << y;
            inside = hit;
        }
        ASSERT_EQ(run_starts.size(), 3);
        EXPECT_GE(run_starts[1] - run_ends[0], 4) << run_starts[1] - run_ends[0];
    }
}
