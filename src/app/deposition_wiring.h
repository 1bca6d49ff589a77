#pragma once

struct WindowParts;

// The deposition wiring between the video engine and what reads its
// sources: the link bridge receives the service's source and link signals,
// the Deposition menu links a picked transcript to the active video, placed
// transcripts follow the playhead, and the projector takes its captions from
// the active source's transcript and its moving picture from the facade.
// Called once the video engine and the transcript features exist.
void wire_depositions(WindowParts& parts);
