#pragma once

class AudioWaveManager;
class FilmstripService;
class VideoManager;
class VideoService;

// The video engine's ties to the case lifecycle: the derived-file cache
// (waveforms and filmstrips on disk) follows the open case, closing a case
// resets the video service (clip exports run on to their end), and the
// volume envelope shapes the sound as the active source plays.
namespace vengine_wiring {

void wire(VideoService& service, FilmstripService& filmstrips);
void wire_envelope(AudioWaveManager& audio, VideoManager& videos);
// The unloader's step for the case being closed.
void close_case();

} // namespace vengine_wiring
