#include "canvas_item_fixture.h"

#include "core/image_tools/selectable_highlight_item.h"

#include <QSignalSpy>

using ItemAttachTest = CanvasItemFixture;

namespace {

// Counts what the registry and the set-up see of the final type.
class StampItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    explicit StampItem(CanvasItemOptions options) : CanvasObjectItem(std::move(options)) {}
    QString element_name() const override { return QStringLiteral("Stamp"); }
    void sync_from_matrix(const QVariantMap& metadata) override
    {
        if (is_setting_up())
            ++syncs_while_attaching;
        CanvasObjectItem::sync_from_matrix(metadata);
    }
    int set_ups = 0;
    int syncs_while_attaching = 0;

protected:
    void on_attached() override
    {
        CanvasObjectItem::on_attached();
        ++set_ups;
    }
};

class CountingHighlight : public SelectableHighlightItem
{
    Q_OBJECT
public:
    using SelectableHighlightItem::SelectableHighlightItem;
    int default_inits = 0;

protected:
    void init_defaults() override
    {
        ++default_inits;
        SelectableHighlightItem::init_defaults();
    }
};

} // namespace

// The registry meets the finished object: its class, its overrides, one
// registration and one set-up, however often attach() is called.
TEST_F(ItemAttachTest, RegistrationSeesTheFinalTypeAndSetUpRunsOnce)
{
    QStringList classes_seen;
    QObject::connect(matrix.get(), &MatrixSlideObjects::object_registered, matrix.get(),
                     [&](const QString&, CanvasObjectItem* item) {
                         classes_seen << QString::fromLatin1(item->metaObject()->className()) << item->element_name();
                     });

    auto* stamp = new StampItem(options(QStringLiteral("Object"), QStringLiteral("stamp_0")));
    EXPECT_FALSE(stamp->is_attached());
    EXPECT_TRUE(row(QStringLiteral("stamp_0")).isEmpty()) << "nothing is stored before attach()";
    EXPECT_TRUE(matrix->ids().find_all_by_id(QStringLiteral("stamp_0")).isEmpty());

    stamp->set_object_id(QStringLiteral("stamp_1")); // before attach(): only the id changes
    EXPECT_EQ(stamp->object_id(), QStringLiteral("stamp_1"));
    stamp->attach();
    stamp->attach();
    scene.addItem(stamp);
    EXPECT_TRUE(stamp->is_attached());
    EXPECT_EQ(classes_seen, (QStringList{QStringLiteral("StampItem"), QStringLiteral("Stamp")}));
    EXPECT_EQ(stamp->set_ups, 1);
    EXPECT_GE(stamp->syncs_while_attaching, 1) << "the registry's announcements reach the final type's override";
    EXPECT_EQ(section(QStringLiteral("stamp_1"), QStringLiteral("identity")).value("element_name").toString(),
              QStringLiteral("Stamp"))
        << "the template is written from the final type";
    EXPECT_EQ(matrix->ids().find_all_by_id(QStringLiteral("stamp_1")).size(), 1);
    EXPECT_TRUE(row(QStringLiteral("stamp_0")).isEmpty());

    // A second copy of the stored object: the final type's override applies
    // the stored row while it registers.
    auto* copy = make_canvas_item<StampItem>(options(QStringLiteral("Object"), QStringLiteral("stamp_1")));
    other_scene.addItem(copy);
    EXPECT_GE(copy->syncs_while_attaching, 1);
    EXPECT_EQ(copy->set_ups, 1);
    EXPECT_EQ(classes_seen.size(), 4);
}

// Real item classes: a highlight registers as a highlight and sets its
// colours once, through its own hook (the rectangle no longer sets its
// defaults first for the highlight to redo them).
TEST_F(ItemAttachTest, AHighlightRegistersAsAHighlightAndSetsItsDefaultsOnce)
{
    bool highlight_at_registration = false;
    QObject::connect(matrix.get(), &MatrixSlideObjects::object_registered, matrix.get(),
                     [&](const QString&, CanvasObjectItem* item) {
                         highlight_at_registration = qobject_cast<SelectableHighlightItem*>(item) != nullptr;
                     });
    auto* box = make_canvas_item<CountingHighlight>(QRectF(0, 0, 80, 20), SelectableHighlightItem::highlight_options());
    scene.addItem(box);
    EXPECT_TRUE(highlight_at_registration);
    EXPECT_EQ(box->default_inits, 1);
    EXPECT_EQ(box->brush().color(), SelectableHighlightItem::DEFAULT_FILL);
    EXPECT_EQ(box->zValue(), SelectableHighlightItem::HIGHLIGHT_Z_VALUE);
    EXPECT_TRUE(box->is_attached());
}

#include "test_item_attach.moc"
