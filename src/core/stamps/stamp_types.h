#pragma once

class Hydrator;

// Registers "Bates" and "ExhibitSticker" with the rebuild table and with the
// paste factory. Safe to call more than once.
void register_stamp_types(Hydrator& types);
