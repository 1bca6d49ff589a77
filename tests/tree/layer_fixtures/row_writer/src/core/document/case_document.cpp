// Makes a member write under core/document/, a folder row_writers exempts.
bool CaseDocument::write(const ObjectRecord& record) { return db->objects().write_record(record); }
