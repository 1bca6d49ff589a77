#pragma once

#include "core/models/slide_id.h"

// Carries out a slide switch for the case document: the presentation
// service parks the slide left, builds or restores the one asked for and,
// once it is settled, tells the document which slide is active.
class SlideSwitcher
{
public:
    virtual ~SlideSwitcher() = default;
    // False when the switch was refused (same slide, one running, unknown)
    // or did not land.
    virtual bool switch_to(const SlideId& slide) = 0;
};
