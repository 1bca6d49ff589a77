#pragma once

class FlagGroupService;
class Hydrator;

// Teaches the hydrator to rebuild stored flag timelines, over the case's
// flag groups.
void register_flag_timeline_types(Hydrator& types, FlagGroupService& groups);
