#pragma once

namespace vr {

// Pins Qt Multimedia to its GStreamer backend. The other backend Debian ships
// with Qt 6.4 (ffmpeg) crashes when no audio device exists. Takes effect only when
// called before the first use of Qt Multimedia in the process.
void selectMediaBackend();

} // namespace vr
