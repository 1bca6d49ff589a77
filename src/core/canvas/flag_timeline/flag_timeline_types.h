#pragma once

class Hydrator;

// Teaches the hydrator to rebuild stored flag timelines.
void register_flag_timeline_types(Hydrator& types);
