#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The libraries that draw text, PNG and SVG pictures and play sound, opened when the game first
// calls one of their functions instead of being linked: together with what they pull in they are
// most of the shared libraries the game would map, and a headless run never draws or plays.
// MediaLibraries.cpp defines the functions the game calls, with the libraries' own names and
// signatures, as forwarders to the library opened by its soname. A library that cannot be opened
// is logged once; its functions then fail as they do when the library cannot start (an SDL error
// naming the library, a null object, no channel), so each caller keeps its own fallback.
enum class MediaLibrary { Text, Image, Sound, Svg, Cairo };

namespace MediaLibraries {
// Opens the library on the first ask (SVG art needs cairo as well); false, logged once, when it
// cannot be opened.
bool Open(MediaLibrary library);
// Opens the libraries on a thread of their own while the caller goes on (a window opens, waiting
// for the display); whoever calls one of them first waits only for what is still being opened.
void OpenAhead(std::initializer_list<MediaLibrary> libraries);
// Whether the library is open, without trying to open it.
[[nodiscard]] bool IsOpen(MediaLibrary library);
[[nodiscard]] const std::string& Soname(MediaLibrary library);
// The library is opened by this soname from the next call on. What was opened under the old name
// stays mapped (objects it made may still be alive) but is no longer called: tests ask for a
// soname that does not exist to see the game without the library.
void SetSoname(MediaLibrary library, std::string soname);
} // namespace MediaLibraries
