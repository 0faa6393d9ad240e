// What the Qt port asks of the window system's keyboard.
#pragma once

namespace vcl::qt {

/// On X11, asks the server to send a held key's repeats as key downs only,
/// as other window systems do. By default it sends each repeat as an up and
/// a down with one time stamp, and the toolkit marks them repeats only when
/// it finds the down already queued behind the up: on a busy machine a
/// held key then looks like the key pressed again and again. Elsewhere, and
/// on a server without the keyboard extension, it does nothing.
void AskForRepeatsAsKeyDowns();

} // namespace vcl::qt
