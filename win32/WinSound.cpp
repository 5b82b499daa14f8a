#include "WinSound.h"

#include "WinText.h"

#include <windows.h>

#include <mmsystem.h>

namespace orv {

void WinSound::play(const Bytes& path) {
    // Without SND_NODEFAULT: the default sound stands in for a file that cannot be played.
    PlaySoundW(wideFromPath(path).c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

} // namespace orv
