// Calls sync_object from the single manager file row_writers exempts.
void rebuild(Database* db) { db->objects().sync_object(id, {}); }
