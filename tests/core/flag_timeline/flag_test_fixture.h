#pragma once

#include "canvas_item_fixture.h"
#include "flag_case_fixture.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_object_types.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/managers/hydrator.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <memory>
#include <optional>

// Flags and timelines over a real case file, with the case's group set
// following it as the program's does.
class FlagFixture : public FlagCaseFixture
{
protected:
    void SetUp() override
    {
        FlagCaseFixture::SetUp();
        context().database_manager = db;
        group_service = std::make_unique<FlagGroupService>(db);
        register_flag_object_types(hydrator);
    }
    void TearDown() override
    {
        FlagCaseFixture::TearDown();
        group_service.reset();
        context().database_manager = nullptr;
    }

    // The rebuild table with the flag types; it builds items, not slides.
    Hydrator hydrator{nullptr};
    // The case's flag groups, as the window holds them.
    std::unique_ptr<FlagGroupService> group_service;

    FlagTimelineItem* timeline(std::optional<TimelineDateModel> dates = std::nullopt)
    {
        auto* made = make_canvas_item<FlagTimelineItem>(*group_service,
                                                        options(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME)),
                                                        std::nullopt, std::move(dates));
        scene.addItem(made);
        return made;
    }

    FlagItem* flag(FlagSpec spec = {}, QGraphicsItem* parent = nullptr)
    {
        auto* made = make_canvas_item<FlagItem>(std::move(spec), options(FlagItem::ELEMENT_NAME), parent);
        if (!parent)
            scene.addItem(made);
        return made;
    }

    static FlagSkeleton of_style(FlagStyle style)
    {
        FlagSkeleton s = FlagSkeleton::default_skeleton();
        s.style = style;
        return s;
    }

    static FlagSkeleton plain(FlagStyle style)
    {
        FlagSkeleton s;
        s.style = style;
        return s;
    }
};
