#pragma once

class Hydrator;

// Teaches the hydrator and the paste factory the flag family's stored types
// ("Flag", "FlagLegend"). Safe to call again.
void register_flag_object_types(Hydrator& types);
