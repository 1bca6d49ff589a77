// Calls update_object bare under core/storage/, which row_writers exempts.
bool ObjectStore::write_record(const ObjectRecord& record) { return update_object(record.id, row_from_record(record)); }
