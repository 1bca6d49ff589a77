#pragma once

class QImage;

// What the main stage asks of the pages it stacks, where a page offers it.

// Built in full the first time it comes in front.
class DeferredStagePage
{
public:
    virtual ~DeferredStagePage() = default;
    virtual void ensure_built() = 0;
};

// Takes the picture of the surface it was opened from; false when refused.
class CaptureTakingPage
{
public:
    virtual ~CaptureTakingPage() = default;
    virtual bool attach_capture(const QImage& image) = 0;
};
