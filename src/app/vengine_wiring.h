#pragma once

class AudioWaveManager;
class DatabaseManager;
class FilmstripService;
class VideoManager;
class VideoService;

// The video engine's ties to the case lifecycle: the derived-file cache
// (waveforms and filmstrips on disk) follows the open case, closing a case
// resets the video service (clip exports run on to their end), and the
// volume envelope shapes the sound as the active source plays.
namespace vengine_wiring {

// `db`: whose open case the derived-file cache follows.
void wire(VideoService& service, FilmstripService& filmstrips, DatabaseManager* db);
void wire_envelope(AudioWaveManager& audio, VideoManager& videos);
// The unloader's step for the case being closed: `service` is reset.
void close_case(VideoService* service);

} // namespace vengine_wiring
